#!/usr/bin/env bash
# Installs what the web build and its browser test need, when any is missing: Debian's
# emscripten (and node-acorn, which its JavaScript optimiser needs, and terser), pngquant and
# zopfli for the pictures, brotli for the compressed copies, chromium and node; and, with --test,
# Firefox ESR, WebKit's WebDriver and MiniBrowser, a virtual display for them, and
# playwright-core, puppeteer-core and axe-core in tools/web-test/ at the versions its
# package-lock.json names.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(emscripten node-acorn node-terser chromium pngquant zopfli brotli python3)
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)

[ "${1:-}" = "--test" ] && packages+=(firefox-esr webkit2gtk-driver xvfb)
scripts/apt-install.sh "${packages[@]}"

if [ "${1:-}" = "--test" ] && { [ ! -d tools/web-test/node_modules/playwright-core ] ||
  [ ! -d tools/web-test/node_modules/puppeteer-core ] || [ ! -d tools/web-test/node_modules/axe-core ]; }; then
  # The browsers are Debian's: playwright-core and puppeteer-core download none.
  (cd tools/web-test && npm ci --no-audit --no-fund --loglevel=error)
fi
