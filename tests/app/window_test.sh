#!/usr/bin/env bash
# Plays the real game in a window under Xvfb: a progress code typed into the credits panel's
# import, menu, map, briefing, loading, the battle's tutorial, one unit dragged onto the field,
# the mouse resting on the pause button; then a screenshot of the window, and the game is closed and must exit with 0 and no sanitizer
# report. The battle's replay is then played back, headless and in the window, to the recorded
# end. Clicks aim at the positions the game
# writes to its --status-file. Usage: window_test.sh PATH_TO_KORVANE
# Exit 77 (skipped) when xvfb-run or xdotool is missing.
set -euo pipefail

korvane=${1:?usage: window_test.sh PATH_TO_KORVANE}
here=$(cd "$(dirname "$0")" && pwd)

if [ "${WINDOW_TEST_INSIDE:-}" != 1 ]; then
  for tool in xvfb-run xdotool; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
      exit 77
    fi
  done
  export WINDOW_TEST_INSIDE=1
  exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$@"
fi

work=$(mktemp -d)
game_pid=
cleanup() {
  if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then kill -KILL "$game_pid" 2>/dev/null || true; fi
  if [ -n "${KEEP_WINDOW_TEST:-}" ]; then echo "kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  echo "--- the game's standard error:"; cat "$work/err.txt" || true
  echo "--- last status:"; cat "$work/status.json" 2>/dev/null || true
  exit 1
}

# Mesa's software GL driver is kept loaded to the end, so what it still holds at exit is not
# mistaken for a leak once it is unloaded; D-Bus keeps a connection for the whole process.
asan_runtime=$(ldd "$korvane" | awk '/libasan/ {print $3}')
preload=
if [ -n "$asan_runtime" ]; then
  preload=$asan_runtime
  for dri in /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so /usr/lib/*/dri/swrast_dri.so; do
    if [ -f "$dri" ]; then preload="$preload:$dri"; break; fi
  done
fi
export LSAN_OPTIONS="suppressions=$here/window_lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# A store to bring in through the credits panel, as its progress code.
sim=$(dirname "$korvane")/korvane-sim
code=$(printf 'store set coin 777\nstore set hero0 1\nstore set "a b" -3\nprogress export\n' |
  "$sim" --settings "$work/source.txt" | jq -r .progress)

LD_PRELOAD=$preload "$korvane" --settings "$work/settings.txt" --size 1280x720 \
  --status-file "$work/status.json" --screenshot "$work/shot.png" --dump-on-exit \
  >"$work/dump.jsonl" 2>"$work/err.txt" &
game_pid=$!

# Waits until the status shows scene $1 with element $2 (any element when empty).
wait_for() {
  local scene=$1 element=${2:-} tries=0
  until [ -f "$work/status.json" ] &&
    jq -e --arg s "$scene" --arg e "$element" \
      '.scene == $s and ($e == "" or any(.elements[]; .name == $e))' "$work/status.json" >/dev/null 2>&1; do
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for $scene ${element}"
    tries=$((tries + 1))
    [ "$tries" -lt 600 ] || fail "no $scene ${element} after 60 s"
    sleep 0.1
  done
}

at() { jq -r --arg e "$1" 'first(.elements[] | select(.name == $e)) | "\(.x | floor) \(.y | floor)"' "$work/status.json"; }

window=
click() {
  wait_for "$1" "$2"
  read -r x y < <(at "$2")
  xdotool mousemove --window "$window" "$x" "$y" sleep 0.1 mousedown 1 sleep 0.1 mouseup 1
  sleep 0.5
}

wait_for Menu
window=$(xdotool search --sync --name '^Korvane$' | head -1)
[ -n "$window" ] || fail "no window named Korvane"

# The code typed on the keyboard into Import progress, in small letters; a "d" typed and taken
# back on the way types, and does not erase the store as the menu's D key does.
click Menu TitleNotice
click Menu CreditsButton
click Menu ImportProgressButton
xdotool type --delay 30 d
xdotool key BackSpace
sleep 0.5
[ ! -e "$work/settings.txt" ] || fail "typing d into the code erased the store"
xdotool type --delay 30 "$(echo "$code" | tr 'A-Z' 'a-z')"
xdotool key Return
click Menu ProgressConfirm
# The menu is built again on the new progress, at its main screen: the title shows at the start only.
wait_for Menu PlayButton
sleep 0.5
cmp -s "$work/settings.txt" "$work/source.txt" || fail "the imported store differs from the code's"
[ -s "$work/settings.txt.erased" ] && fail "an empty store was kept aside"

# Export copies the code to the clipboard, and Paste brings it back into an import.
click Menu CreditsButton
click Menu ExportProgressButton
click Menu ProgressClose
click Menu ImportProgressButton
click Menu ProgressPaste
xdotool key Return
click Menu ProgressConfirm
wait_for Menu PlayButton
sleep 0.5
cmp -s "$work/settings.txt" "$work/source.txt" || fail "the pasted code did not give the same store"
[ -s "$work/settings.txt.erased" ] || fail "the progress the import replaced was not kept aside"

click Menu PlayButton
# The mouse wheel scrolls the map: turned down towards the later levels, then back.
read -r x0 _ < <(at Marker0)
xdotool mousemove --window "$window" 640 360 click 5
sleep 0.5
read -r x1 _ < <(at Marker0)
[ "$x1" -lt "$x0" ] || fail "the wheel turned down did not scroll the map (Marker0 at $x0, then $x1)"
xdotool click 4
sleep 0.5
read -r x2 _ < <(at Marker0)
[ "$x2" = "$x0" ] || fail "the wheel turned up did not scroll the map back ($x0, $x1, $x2)"
click Menu Marker0
click Menu BattleButton
wait_for Battle
# The tutorial is shown on a first game: through its pages, then its Start button.
shows() { jq -e --arg e "$1" 'any(.elements[]; .name == $e)' "$work/status.json" >/dev/null; }
wait_for Battle TutorialNext
for _ in 1 2 3 4; do
  shows TutorialNext || break
  click Battle TutorialNext
done
click Battle TutorialSkip
shows TutorialSkip && fail "the tutorial stayed open"

# Drag the first unit icon onto the middle of the field.
wait_for Battle slot3
read -r x y < <(at slot3)
xdotool mousemove --window "$window" "$x" "$y" sleep 0.2 mousedown 1 sleep 0.2
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove --window "$window" "$((x + (640 - x) * step / 8))" "$((y + (420 - y) * step / 8))" sleep 0.05
done
xdotool sleep 0.2 mouseup 1
sleep 1

# The mouse rests on the pause button with no button held: the button is highlighted.
read -r x y < <(at pause)
xdotool mousemove --window "$window" "$x" "$y"
sleep 0.5
jq -e 'any(.elements[]; .name == "pause" and .highlighted)' "$work/status.json" >/dev/null ||
  fail "the pause button under the resting mouse is not highlighted"

xdotool key --window "$window" F12
for _ in $(seq 50); do [ -s "$work/shot.png" ] && break; sleep 0.1; done
[ -s "$work/shot.png" ] || fail "F12 wrote no screenshot"

# The window's close button and SIGTERM end the game the same way.
kill -TERM "$game_pid"
code=0
wait "$game_pid" || code=$?
game_pid=
[ "$code" -eq 0 ] || fail "the game exited with $code"
if grep -E "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$work/err.txt"; then fail "sanitizer report"; fi

# The screenshot is the whole window, and not one flat colour.
read -r width height < <(python3 -c '
import struct, sys
d = open(sys.argv[1], "rb").read(24)
assert d[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
print(*struct.unpack(">II", d[16:24]))' "$work/shot.png")
[ "$width" = 1280 ] && [ "$height" = 720 ] || fail "the screenshot is ${width}x${height}, not 1280x720"
[ "$(stat -c %s "$work/shot.png")" -gt 20000 ] || fail "the screenshot is nearly empty"

# The battle was on, with a player unit on the field.
jq -e -s 'any(.[]; .name == "GameManager" or (.behaviours | has("GameManager")))' "$work/dump.jsonl" >/dev/null ||
  fail "the dump on exit shows no battle"
jq -e -s 'any(.[]; .layer == 9 and .activeInHierarchy and (.name | startswith("hero") | not) and (.behaviours | has("PlayerController")))' \
  "$work/dump.jsonl" >/dev/null || fail "no player unit on the field"
# The battle was recorded beside the settings file; it replays to the same end without a window
# and in one, which closes by itself at the end.
[ -s "$work/last-battle.kvr" ] || fail "no last-battle.kvr beside the settings file"
"$(dirname "$korvane")/korvane-sim" replay "$work/last-battle.kvr" >"$work/replay-sim.json" 2>>"$work/err.txt" ||
  fail "korvane-sim replay: $(cat "$work/replay-sim.json")"
code=0
LD_PRELOAD=$preload timeout 120 "$korvane" --replay "$work/last-battle.kvr" >"$work/replay-window.json" 2>>"$work/err.txt" || code=$?
[ "$code" -eq 0 ] || fail "korvane --replay exited with $code: $(cat "$work/replay-window.json")"
jq -e -s '.[0].same and .[1].same and .[0].endHash == .[1].endHash' "$work/replay-sim.json" "$work/replay-window.json" >/dev/null ||
  fail "the replays differ: $(cat "$work/replay-sim.json" "$work/replay-window.json")"
# The day's battle, opened from the map once the campaign is won and left to the enemy (the
# castle falls within a minute, played at 2x): at its end notice its code goes to the clipboard
# and beside the store; the runner checks it, and the window verifies it and counts it in the
# player's store.
printf 'store set level 20\nstore set Tutorial 1\nstore set gameSpeed 2\n' |
  "$sim" --settings "$work/daily/store.txt" >/dev/null
LD_PRELOAD=$preload "$korvane" --settings "$work/daily/store.txt" --size 1280x720 \
  --status-file "$work/status.json" 2>>"$work/err.txt" &
game_pid=$!
wait_for Menu
window=$(xdotool search --sync --name '^Korvane$' | head -1)
click Menu TitleNotice
click Menu PlayButton
click Menu DailyButton
wait_for Battle
wait_for Battle toMenu
for _ in $(seq 50); do [ -s "$work/daily/last-battle.kvd" ] && break; sleep 0.1; done
grep -q "the daily battle's code is on the clipboard" "$work/err.txt" || fail "the daily battle's code was not offered at its end"
kill -TERM "$game_pid"
code=0
wait "$game_pid" || code=$?
game_pid=
[ "$code" -eq 0 ] || fail "the game exited with $code after the daily battle"
[ -s "$work/daily/last-battle.kvd" ] || fail "no daily code beside the store"
"$sim" replay "$work/daily/last-battle.kvd" >"$work/daily-sim.json" 2>>"$work/err.txt" ||
  fail "korvane-sim replay of the daily code: $(cat "$work/daily-sim.json")"
code=0
LD_PRELOAD=$preload timeout 120 "$korvane" --settings "$work/daily/store.txt" \
  --replay "$work/daily/last-battle.kvd" >"$work/daily-window.json" 2>>"$work/err.txt" || code=$?
[ "$code" -eq 0 ] || fail "korvane --replay of the daily code exited with $code: $(cat "$work/daily-window.json")"
jq -e -s 'all(.[]; .verified and (.message | startswith("Verified: wave 0 on ")))' \
  "$work/daily-sim.json" "$work/daily-window.json" >/dev/null ||
  fail "the daily code was not verified: $(cat "$work/daily-sim.json" "$work/daily-window.json")"
echo "store get dailyverified" | "$sim" --settings "$work/daily/store.txt" |
  jq -e '.value == 1' >/dev/null || fail "the verified daily battle was not counted"
if grep -E "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$work/err.txt"; then fail "sanitizer report"; fi
echo "PASS: progress typed in, menu to battle in a window, a unit deployed, screenshot taken, clean exit, the battle replayed, a daily code verified"
