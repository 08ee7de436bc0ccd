#!/usr/bin/env bash
# Lints the C++ with clang-tidy-14 and the checks of .clang-tidy, through the compile commands
# of the sanitize build (configure it first): every file of src/ that the build compiles, and
# the test, tool, benchmark and fuzz files changed since this branch left main. Linting all of
# them costs about ten minutes of one core; src/ alone fits the CI budget. Any finding fails.
#   scripts/tidy.sh [--all]   --all: every compiled file, changed or not
# KORVANE_TIDY_JOBS sets how many run at once (default: one per core).
set -euo pipefail
cd "$(dirname "$0")/.."
db=build/sanitize/compile_commands.json
[[ -f $db ]] || { echo "tidy.sh: $db is missing: run cmake --preset sanitize first" >&2; exit 2; }

root=$(pwd)
compiled=$(sed -n 's/^ *"file": "\(.*\)",\?$/\1/p' "$db" | sort -u)
if [[ ${1:-} == --all ]]; then
  files=$compiled
else
  base=$(git merge-base HEAD main 2>/dev/null || git merge-base HEAD origin/main 2>/dev/null || true)
  changed=""
  if [[ -n $base ]]; then
    changed=$(git diff --name-only --diff-filter=d "$base" -- '*.cpp' | sed "s|^|$root/|")
  fi
  files=$(printf '%s\n%s\n' "$(grep "^$root/src/" <<<"$compiled")" \
    "$(grep -Fxf <(printf '%s\n' "$compiled") <<<"$changed" || true)" | grep . | sort -u)
fi
echo "tidy.sh: $(wc -l <<<"$files") files" >&2
report=$(mktemp)
trap 'rm -f "$report"' EXIT
status=0
xargs -P "${KORVANE_TIDY_JOBS:-$(nproc)}" -n 4 clang-tidy-14 -p build/sanitize --quiet <<<"$files" >"$report" 2>&1 || status=$?
grep -v -e "warnings generated" -e "^Suppressed" -e "^Use -header-filter" "$report" || true
exit "$status"
