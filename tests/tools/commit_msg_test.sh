#!/usr/bin/env bash
# scripts/commit-msg in a scratch repository: each case stages a file and commits with a
# message through the hook; the case says whether git must take the commit.
set -euo pipefail
hook=$(cd "$(dirname "$0")/../.." && pwd)/scripts/commit-msg
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
git init -q
git config user.name test
git config user.email test@example.com
cp "$hook" .git/hooks/commit-msg

long=$(printf 'x%.0s' $(seq 73))
failures=0
check() {  # NAME WANTED(take|refuse) FILE MESSAGE
  local name=$1 wanted=$2 file=$3 message=$4 got=take
  echo "$name $RANDOM" >>"$file"
  git add "$file"
  git commit -q -m "$message" 2>/dev/null || got=refuse
  git reset -q --hard 2>/dev/null || true
  if [ "$got" != "$wanted" ]; then
    echo "FAIL: $name: the hook said $got, wanted $wanted"
    failures=$((failures + 1))
  fi
}
check "a short subject and a body" take a.cpp $'Do a thing\n\nBecause; checked by a test.'
check "a subject of 72 characters" take notes.md "${long:1}"
check "a subject of 73 characters" refuse notes.md "$long"
check "code without a body" refuse b.h "Change a header"
check "a script without a body" refuse run.sh "Change a script"
check "the build without a body" refuse CMakeLists.txt "Change the build"
check "docs without a body" take notes.md "Reword the notes"
[ "$failures" -eq 0 ] && echo "commit-msg: every case as wanted"
exit "$failures"
