#!/usr/bin/env bash
# tests/install.cmake: BUILD_DIR PREFIX. Installs BUILD_DIR into PREFIX and checks that the
# installed programs read the installed content, and that the desktop entry, metainfo, icons,
# manual pages, licence and changelog are there (and the first two valid).
set -euo pipefail
build=$1
prefix=$2
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
data=$prefix/share/korvane
id=org.korvane.Korvane
for f in bin/korvane-sim share/korvane/content/battle/levels.json share/korvane/art/atlas.json \
  share/korvane/sounds/sounds.json share/korvane/icon/64.png share/applications/$id.desktop \
  share/metainfo/$id.metainfo.xml share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/$id.png \
  share/icons/hicolor/scalable/apps/$id.svg share/man/man6/{korvane,korvane-sim}.6.gz \
  share/doc/korvane/copyright share/doc/korvane/changelog.gz; do
  [[ -e $prefix/$f ]] || { echo "not installed: $f"; exit 1; }
done
desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null
version=$("$prefix/bin/korvane-sim" --version)
[[ $version == "korvane-sim "[0-9]* ]] || { echo "unexpected --version: $version"; exit 1; }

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
