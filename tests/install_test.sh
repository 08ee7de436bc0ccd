#!/usr/bin/env bash
# tests/install.cmake: BUILD_DIR PREFIX. Installs BUILD_DIR into PREFIX and checks that the
# installed programs read the installed content, and that the desktop entry and icon are there.
set -euo pipefail
build=$1
prefix=$2
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
data=$prefix/share/korvane
for f in bin/korvane-sim share/korvane/content/battle/levels.json share/korvane/art/atlas.json \
  share/korvane/sounds/sounds.json share/applications/korvane.desktop \
  share/icons/hicolor/256x256/apps/korvane.png; do
  [[ -e $prefix/$f ]] || { echo "not installed: $f"; exit 1; }
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/korvane.desktop"
fi

script=$'store set Tutorial 1\nscene load 1\nframes 5\nstatic get DragHandeler.unit1\n'
out=$(cd / && "$prefix/bin/korvane-sim" --settings "$prefix/settings.txt" <<<"$script")
[[ $out == '{"key":"DragHandeler.unit1","value":""}' ]] || { echo "unexpected: $out"; exit 1; }

echo '{"levels": []}' >"$data/content/battle/levels.json"
if err=$(cd / && "$prefix/bin/korvane-sim" --settings "$prefix/settings.txt" <<<"$script" 2>&1); then
  echo "the installed program did not read the installed levels.json"
  exit 1
fi
[[ $err == *"$data/content/battle/levels.json"* ]] || { echo "unexpected error: $err"; exit 1; }
rm -rf "$prefix"
echo "installed into $prefix and played from its content"
