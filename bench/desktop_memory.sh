#!/bin/sh
# The desktop game's memory in a battle against a bare SDL window (bench/bare_window.cpp: sound
# device open, one blended textured quad a frame) under the same display, renderer and sound
# driver: each runs alone under Xvfb, and after SECONDS its resident (VmRSS), proportional (Pss)
# and peak resident (VmHWM: for the game, reached as the battle scene is loaded) sizes are read
# from /proc, then it is stopped.
#
#   bench/desktop_memory.sh [BUILD_DIR] [LEVEL] [SECONDS]
#   (defaults build/release, 3, 8; SDL_RENDER_DRIVER picks the renderer, as for the game)
set -eu
build=${1:-build/release}
level=${2:-3}
seconds=${3:-8}
settings=$(mktemp)
trap 'rm -f "$settings"' EXIT

# Runs "$@" under its own Xvfb and prints "VmRSS_kB Pss_kB VmHWM_kB" after $seconds.
measure() {
  KORVANE_SETTINGS=$settings xvfb-run -a sh -c '
    "$@" >/dev/null 2>&1 & pid=$!
    sleep '"$seconds"'
    rss=$(awk "/^VmRSS/ {print \$2}" /proc/$pid/status)
    pss=$(awk "/^Pss:/ {print \$2}" /proc/$pid/smaps_rollup)
    hwm=$(awk "/^VmHWM/ {print \$2}" /proc/$pid/status)
    kill $pid; wait $pid 2>/dev/null || true
    echo "$rss $pss $hwm"' sh "$@"
}

printf "korvane-settings 1\nTutorial=1\nend\n" >"$settings"
game=$(measure "$build/src/app/korvane" --level "$level")
bare=$(measure "$build/bench/bare_window" "$((seconds + 5))")
echo "$game $bare" | awk '{
  printf "game in a battle: VmRSS %.1f MB, Pss %.1f MB, peak %.1f MB\n", $1 / 1024, $2 / 1024, $3 / 1024
  printf "bare SDL window:  VmRSS %.1f MB, Pss %.1f MB, peak %.1f MB\n", $4 / 1024, $5 / 1024, $6 / 1024
  printf "the game'"'"'s share: VmRSS %.1f MB, Pss %.1f MB, peak %.1f MB\n", ($1 - $4) / 1024, ($2 - $5) / 1024, ($3 - $6) / 1024
}'
