#!/usr/bin/env bash
# Builds and runs the settings store's kill test (store_kill.cpp) in build/reliability.
#   tests/reliability/store_kill.sh [KILLS] [SEED]     default 1000 kills, a random seed
set -euo pipefail
cd "$(dirname "$0")/../.."
out=build/reliability
mkdir -p "$out"
g++ -std=c++20 -O2 -Wall -Wextra -Werror -Isrc tests/reliability/store_kill.cpp \
  src/platform/settings_store.cpp src/platform/log.cpp -o "$out/store_kill"
"$out/store_kill" "${1:-1000}" "$out/store" ${2:+"$2"}
