#!/usr/bin/env bash
# Builds the web version into build/web/site/: index.html, index.js, index.wasm and index.data
# (the content and a half-size atlas, preloaded). Any static web host can serve that folder.
# KORVANE_ATLAS may name a korvane-atlas to use; otherwise the release tree's is built.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-web-deps.sh

atlas=${KORVANE_ATLAS:-}
if [ -z "$atlas" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target korvane-atlas
  atlas=build/release/tools/art/korvane-atlas
fi

# Half-size pictures keep the download within its 1.5 MB; the game sizes them as full-size ones.
art=build/web/art
if [ ! -f "$art/atlas.json" ] || [ -n "$(find content/art "$atlas" -newer "$art/atlas.json" -print -quit)" ]; then
  fonts=/usr/share/fonts/truetype/dejavu
  mkdir -p "$art"
  "$atlas" --out "$art" --scale 0.5 \
    --font regular32="$fonts/DejaVuSans.ttf:32" \
    --font bold32="$fonts/DejaVuSans-Bold.ttf:32" \
    --font bold64="$fonts/DejaVuSans-Bold.ttf:64" \
    content/art
fi

# Debian's emscripten runs its JavaScript optimiser on Debian's node-acorn.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S src/backends/web -B build/web/wasm -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DKORVANE_WEB_ART="$PWD/$art" >/dev/null
cmake --build build/web/wasm

site=build/web/site
rm -rf "$site"
mkdir -p "$site"
cp src/backends/web/index.html build/web/wasm/index.js build/web/wasm/index.wasm build/web/wasm/index.data "$site/"
echo "Built the web version in $site ($(du -cb "$site"/* | tail -1 | cut -f1) bytes)"
