#!/usr/bin/env python3
"""Finishes the web site folder that scripts/build-web.sh filled with the game's files: the
title art inlined in the page (painted before anything is downloaded), the home-screen icons and
favicon drawn from the castle in content/art, the web app manifest, and the service worker that
keeps every file, versioned by their content hash."""
import hashlib
import json
import pathlib
import subprocess
import sys
import tempfile
import urllib.parse

site = pathlib.Path(sys.argv[1])
source = pathlib.Path("src/backends/web")
art = pathlib.Path("content/art")
background = "#3a2e26"

# The title art as an image in the page itself, painted at once with the loading screen.
# The page ships without its comment lines and indentation, which the download's limit feels.
page = (source / "index.html").read_text()
title = urllib.parse.quote((art / "menu/menu_title.svg").read_text().strip())
lines = [line.strip() for line in page.replace("@TITLE@", "data:image/svg+xml," + title).splitlines()]
lines = [line for line in lines if not line.startswith("//") and not (line.startswith("/*") and line.endswith("*/"))]
(site / "index.html").write_text("\n".join(lines) + "\n")

# The castle on the page's colour; the maskable icon keeps it inside the middle 80 %, which
# every launcher's mask leaves whole.
castle = (art / "battle/castle.svg").read_text()
def icon(name, size, fill):
    side = 460 / fill
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
           f'width="{size}" height="{size}" viewBox="{-side / 2 + 230} {-side / 2 + 280} {side} {side}">'
           f'<rect x="-2000" y="-2000" width="5000" height="5000" fill="{background}"/>'
           f'<image x="0" y="0" width="460" height="560" xlink:href="castle.svg"/></svg>')
    with tempfile.TemporaryDirectory() as work:
        (pathlib.Path(work) / "castle.svg").write_text(castle)
        (pathlib.Path(work) / "icon.svg").write_text(svg)
        subprocess.run(["rsvg-convert", "-o", str(site / name), str(pathlib.Path(work) / "icon.svg")], check=True)
    subprocess.run(["pngquant", "--quality", "70-95", "--strip", "--force", "--ext", ".png", str(site / name)], check=True)

icon("icon-192.png", 192, 0.75)
icon("icon-512.png", 512, 0.75)
icon("icon-maskable-512.png", 512, 0.6)
icon("favicon.png", 32, 0.9)

# The id is the one browsers took from start_url before it was given, so a game installed
# then stays the same app.
manifest = {
    "id": "./",
    "name": "Korvane",
    "short_name": "Korvane",
    "description": "Hold the castle against waves of goblins, skeletons, witches and bosses: drag "
                   "archers, swordsmen and witches onto the field, merge twins into stronger "
                   "units, and spend your coins on upgrades and heroes across twenty levels.",
    "lang": "en",
    "dir": "ltr",
    "categories": ["games", "entertainment"],
    "start_url": "./",
    "scope": "./",
    "display": "fullscreen",
    "orientation": "landscape",
    "background_color": background,
    "theme_color": background,
    "icons": [
        {"src": "icon-192.png", "sizes": "192x192", "type": "image/png", "purpose": "any"},
        {"src": "icon-512.png", "sizes": "512x512", "type": "image/png", "purpose": "any"},
        {"src": "icon-maskable-512.png", "sizes": "512x512", "type": "image/png", "purpose": "maskable"},
    ],
}
(site / "manifest.webmanifest").write_text(json.dumps(manifest, indent=1) + "\n")

files = sorted(f.name for f in site.iterdir() if f.is_file() and f.name != "sw.js")
digest = hashlib.sha256()
for name in files:
    digest.update(name.encode() + b"\0" + (site / name).read_bytes())
worker = (source / "sw.js").read_text()
worker = worker.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(["./"] + files))
(site / "sw.js").write_text(worker)
