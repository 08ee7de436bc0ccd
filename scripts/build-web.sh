#!/usr/bin/env bash
# Builds the web version into build/web/site/: index.html, index.js, index.wasm and index.data
# (the content tables and a half-size atlas, preloaded), the page's worker worker.js and
# worker.wasm (it makes the sounds and decodes the atlas pages), and what makes it an
# installable app that plays offline (scripts/web_site.py): the manifest, the icons and the
# service worker sw.js; beside every file its brotli (.br) and gzip (.gz) copy. Any static web
# host can serve that folder (README.md says what it needs).
# KORVANE_ATLAS, KORVANE_SYNTH and KORVANE_SIM may name the tools to use; otherwise the release
# tree's are built.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-web-deps.sh

atlas=${KORVANE_ATLAS:-}
synth=${KORVANE_SYNTH:-}
if [ -z "$atlas" ] || [ -z "$synth" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target korvane-atlas korvane-synth
  atlas=build/release/tools/art/korvane-atlas
  synth=build/release/tools/sound/korvane-synth
fi

# Half-size pictures keep the download within its 1.5 MB; the game sizes them as full-size ones.
art=build/web/art
if [ ! -f "$art/atlas.json" ] || [ -n "$(find content/art content/text "$atlas" -newer "$art/atlas.json" -print -quit)" ]; then
  fonts=/usr/share/fonts/truetype/dejavu
  mkdir -p "$art"
  "$atlas" --out "$art" --scale 0.5 \
    --font regular="$fonts/DejaVuSans.ttf:32" --font bold="$fonts/DejaVuSans-Bold.ttf:32" \
    --glyphs content/art/glyphs.json \
    content/art
  # Flat colours and bold outlines lose nothing a player sees in 256-colour pages, at a quarter of the bytes.
  pngquant --quality 70-95 --speed 1 --strip --force --ext .png "$art"/*.png
  # zopfli packs the same pixels a tenth smaller than pngquant's deflate (compression on the host
  # gains nothing on a PNG); about 20 s, one page a core.
  packing=()
  for png in "$art"/*.png; do zopflipng -y "$png" "$png" >/dev/null & packing+=($!); done
  for job in "${packing[@]}"; do wait "$job"; done
  python3 -c 'import json, sys; p = sys.argv[1]; d = json.load(open(p)); json.dump(d, open(p, "w"), separators=(",", ":"))' "$art/atlas.json"
fi

# The content tables the game reads, without the spaces that make them easy to edit.
content=build/web/content
rm -rf "$content"
python3 - "$content" <<'PY'
import json, pathlib, sys
out = pathlib.Path(sys.argv[1])
for folder in ["anim", "battle", "menu", "sounds", "art", "text"]:
    for source in sorted(pathlib.Path("content", folder).rglob("*.json")):
        target = out / source.relative_to("content")
        target.parent.mkdir(parents=True, exist_ok=True)
        table = json.loads(source.read_text())
        # The page's own texts live in index.html (scripts/web_site.py): the game has no use for
        # them, nor for the notes to translators.
        if folder == "text":
            table = {k: v for k, v in table.items() if k != "_" and not k.startswith("page.")}
        target.write_text(json.dumps(table, separators=(",", ":"), ensure_ascii=False))
PY
# The sound index (each clip's length) rendered here, so the game knows the clips before the
# page's worker has made them.
"$synth" content/sounds build/web/sounds >/dev/null
cp build/web/sounds/sounds.json "$content/sounds/"

# Debian's emscripten runs its JavaScript optimiser on Debian's node-acorn.
export NODE_PATH=/usr/share/nodejs
# Exceptions are not caught in the page (catching costs a tenth of the download): a throw stops
# the game, and the page shows its message with a reload. Link-time optimisation keeps the
# download within 1.5 MB.
emcmake cmake -S . -B build/web/wasm -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DKORVANE_WERROR=ON \
  -DCMAKE_C_FLAGS_MINSIZEREL="-Oz -flto -mbulk-memory -mnontrapping-fptoint -msign-ext -DNDEBUG" -DCMAKE_CXX_FLAGS_MINSIZEREL="-Oz -flto -mbulk-memory -mnontrapping-fptoint -msign-ext -DNDEBUG" \
  -DCMAKE_EXE_LINKER_FLAGS_MINSIZEREL="-Oz -flto -mbulk-memory -mnontrapping-fptoint -msign-ext" -DKORVANE_WEB_ART="$PWD/$art" -DKORVANE_WEB_CONTENT="$PWD/$content" >/dev/null
cmake --build build/web/wasm -j4

site=build/web/site
rm -rf "$site"
mkdir -p "$site"
out=build/web/wasm/src
cp "$out"/app/web/index.{js,wasm,data} "$out"/backends/web/worker.{js,wasm} "$site/"
# Without closure (Debian ships none) emscripten keeps the runtime's local names: Debian's terser
# shortens them, a quarter of the JavaScript. A second binaryen pass run to a fixed point takes
# another 1 % off the game's module.
node -e 'const fs = require("fs");
for (const f of process.argv.slice(1))
  require("terser").minify(fs.readFileSync(f, "utf8")).then((out) => fs.writeFileSync(f, out.code));' "$site"/index.js "$site"/worker.js
for wasm in "$site"/index.wasm "$site"/worker.wasm; do
  wasm-opt -Oz --converge --enable-bulk-memory --enable-nontrapping-float-to-int --enable-sign-ext --enable-mutable-globals "$wasm" -o "$wasm"
done
# The installers' screenshots, which the manifest names: a battle as a wide screen shows it and
# the map as a phone held sideways does, drawn by korvane-sim. They are no part of the game's
# download (the service worker keeps only the site's top folder).
sim=${KORVANE_SIM:-}
if [ -z "$sim" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target korvane-sim
  sim=build/release/src/app/korvane-sim
fi
sim=$(realpath "$sim")
shots=$(mktemp -d)
for shot in wide:1280x720:battle_meadow narrow:844x390:map; do
  IFS=: read -r name size scene <<<"$shot"
  (cd "$shots" && "$sim" --settings "$shots/settings.txt" --size "$size" "$OLDPWD/scripts/screenshots/$scene.scn" >/dev/null)
  mkdir -p "$site/screens"
  mv "$shots/$scene.png" "$site/screens/$name.png"
done
rm -rf "$shots"
pngquant --quality 70-95 --speed 1 --strip --force --ext .png "$site"/screens/*.png
python3 scripts/web_site.py "$site"
# What a browser downloads: each file once, raw or as its brotli copy (the host serves that).
total() { find "$site" -maxdepth 1 -type f "$@" -printf '%s\n' | awk '{ s += $1 } END { print s }'; }
bytes=$(total ! -name '*.br' ! -name '*.gz')
brotli_bytes=$(total -name '*.br')
echo "Built the web version in $site ($bytes bytes, $brotli_bytes with brotli)"
# A phone downloads all of it before the first tap: 1.5 MB at most, uncompressed.
limit=1500000
if [ "$bytes" -gt "$limit" ]; then
  echo "build-web.sh: $site holds $bytes bytes, over the download limit of $limit" >&2
  exit 1
fi
