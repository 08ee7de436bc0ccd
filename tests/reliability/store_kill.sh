#!/usr/bin/env bash
# The settings store killed in mid-save: first the store alone, writing step after step
# (store_kill.cpp, built here), then the game's own saving operations, wins, purchases and
# equipping (progress_kill.cpp, from the sanitizer build), each in build/reliability; then the
# same operations, with erase, import and restore, on a failing disk: ENOSPC and EIO at each of
# their saves' system calls (store_faults.cpp, through strace).
#   tests/reliability/store_kill.sh [KILLS] [SEED]     default 1000 kills of each, a random seed
set -euo pipefail
cd "$(dirname "$0")/../.."
out=build/reliability
mkdir -p "$out"
g++ -std=c++20 -O2 -Wall -Wextra -Werror -Isrc tests/reliability/store_kill.cpp \
  src/platform/settings_store.cpp src/platform/log.cpp -o "$out/store_kill"
"$out/store_kill" "${1:-1000}" "$out/store" ${2:+"$2"}
[ -f build/sanitize/build.ninja ] || cmake --preset sanitize >/dev/null
cmake --build --preset sanitize --target progress_kill store_faults >/dev/null
build/sanitize/progress_kill "${1:-1000}" "$out/progress" ${2:+"$2"}
build/sanitize/store_faults "$out/faults" || [ $? -eq 77 ]
