#!/usr/bin/env python3
"""The web site folder, from the repository's root.
  web_site.py SITE              finishes SITE, which scripts/build-web.sh filled with the game's
                                files: the title art inlined in the page (painted before anything
                                is downloaded), the home-screen icons and favicon drawn from the
                                castle in content/art and the web app manifest; then seals it
  web_site.py --seal SITE       seals SITE as one version: the service worker naming every file
                                by its content hash, and a brotli and a gzip copy beside each file
  web_site.py --serve PORT SITE serves SITE on 127.0.0.1:PORT as a static host should: each file
                                compressed as the browser accepts, revalidated on every visit"""
import argparse
import hashlib
import http.server
import json
import pathlib
import re
import subprocess
import sys
import tempfile
import urllib.parse

source = pathlib.Path("src/backends/web")
texts = pathlib.Path("content/text")
compressed = {".br": "br", ".gz": "gzip"}


def seal(site):
    for copy in site.iterdir():
        if copy.suffix in compressed:
            copy.unlink()
    files = sorted(f.name for f in site.iterdir() if f.is_file() and f.name != "sw.js")
    hashes = {name: hashlib.sha256((site / name).read_bytes()).hexdigest() for name in files}
    # The worker ships without its comment lines, as the page does.
    worker = "\n".join(line for line in (source / "sw.js").read_text().splitlines() if not line.lstrip().startswith("//")) + "\n"
    version = hashlib.sha256((json.dumps(hashes, sort_keys=True) + worker).encode()).hexdigest()[:16]
    worker = worker.replace("@VERSION@", version).replace("@FILES@", json.dumps(hashes, separators=(",", ":")))
    (site / "sw.js").write_text(worker)
    every = [str(site / name) for name in files + ["sw.js"]]
    subprocess.run(["brotli", "--best", "--keep", "--force", *every], check=True)
    subprocess.run(["gzip", "--best", "--no-name", "--keep", "--force", *every], check=True)


class StaticHost(http.server.SimpleHTTPRequestHandler):
    """Each file as the smallest copy the browser accepts, with its own type, Vary and a
    validator, so a visit asks again (no-cache) and gets 304 for what it holds."""
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".webmanifest": "application/manifest+json", ".data": "application/octet-stream",
                      ".js": "text/javascript"}

    def send_head(self):
        path = pathlib.Path(self.translate_path(self.path))
        if path.is_dir():
            path = path / "index.html"
        if not path.is_file() or path.suffix in compressed:
            self.send_error(404)
            return None
        accepted = {part.split(";")[0].strip() for part in self.headers.get("Accept-Encoding", "").split(",")}
        body, encoding = path, None
        for suffix, name in compressed.items():
            copy = path.with_name(path.name + suffix)
            if name in accepted and copy.is_file() and copy.stat().st_size < body.stat().st_size:
                body, encoding = copy, name
        tag = f'"{body.stat().st_mtime_ns:x}-{body.stat().st_size:x}"'
        fresh = tag in self.headers.get("If-None-Match", "")
        self.send_response(304 if fresh else 200)
        self.send_header("Content-Type", self.guess_type(str(path)))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control", "no-cache")
        self.send_header("ETag", tag)
        if fresh:
            self.end_headers()
            return None
        self.send_header("Content-Length", str(body.stat().st_size))
        self.end_headers()
        return open(body, "rb")


options = argparse.ArgumentParser(description=__doc__.splitlines()[0], formatter_class=argparse.RawDescriptionHelpFormatter)
options.add_argument("--seal", action="store_true", help="only seal SITE")
options.add_argument("--serve", type=int, metavar="PORT", help="serve SITE on 127.0.0.1:PORT")
options.add_argument("site", type=pathlib.Path, metavar="SITE")
arguments = options.parse_args()
site = arguments.site
if not site.is_dir():
    options.error(f"{site}: no such folder")
if arguments.seal:
    seal(site)
    sys.exit()
if arguments.serve is not None:
    handler = lambda *a: StaticHost(*a, directory=str(site))
    try:
        http.server.ThreadingHTTPServer(("127.0.0.1", arguments.serve), handler).serve_forever()
    except KeyboardInterrupt:
        pass
    sys.exit()

art = pathlib.Path("content/art")
background = "#3a2e26"

# The page's own texts in every language (the tables' "page." keys) and the languages' order,
# which is the store's: the page speaks the player's language before the game has loaded.
order = re.findall(r'^\s*\{"([A-Za-z-]+)", "', (pathlib.Path("src/platform/languages.cpp")).read_text(), re.M)
tables = {tag: json.loads((texts / f"{tag}.json").read_text()) for tag in order}
words = {"order": order,
         "tables": {tag: {k: v for k, v in t.items() if k.startswith("page.")} for tag, t in tables.items()}}
english = words["tables"]["en"]
page = (source / "index.html").read_text()
if "@WORDS@" not in page:
    sys.exit("index.html: no @WORDS@ for the page's texts")
page = page.replace("@WORDS@", json.dumps(words, ensure_ascii=False, separators=(",", ":")))
# The title art as an image in the page itself, painted at once with the loading screen.
# The page ships without its comment lines and indentation, which the download's limit feels.
title = urllib.parse.quote((art / "menu/menu_title.svg").read_text().strip())
page = page.replace("@TITLE@", "data:image/svg+xml," + title).replace("@WASM_BYTES@", str((site / "index.wasm").stat().st_size))
lines = [line.strip() for line in page.splitlines()]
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
    "name": english["page.name"],
    "short_name": english["page.name"],
    "description": english["page.description"],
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
# The screenshots scripts/build-web.sh drew, each with its size read from its PNG header.
shots = {"wide": english["page.shotWide"], "narrow": english["page.shotNarrow"]}
for form, label in shots.items():
    shot = site / "screens" / f"{form}.png"
    if shot.exists():
        header = shot.read_bytes()[16:24]
        size = f"{int.from_bytes(header[:4], 'big')}x{int.from_bytes(header[4:], 'big')}"
        manifest.setdefault("screenshots", []).append(
            {"src": f"screens/{form}.png", "sizes": size, "type": "image/png", "form_factor": form, "label": label})
(site / "manifest.webmanifest").write_text(json.dumps(manifest, indent=1) + "\n")

seal(site)
