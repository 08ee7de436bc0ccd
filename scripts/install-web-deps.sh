#!/usr/bin/env bash
# Installs what the web build and its browser test need, when any is missing: Debian's
# emscripten (and node-acorn, which its JavaScript optimiser needs), pngquant, chromium and node; and,
# with --test, playwright-core in tools/web-test/ at the version its package-lock.json names.
# Runs apt-get directly as root, through sudo otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(emscripten node-acorn chromium pngquant python3)
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then
    sudo=()
  elif command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
  else
    echo "error: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ "${1:-}" = "--test" ] && [ ! -d tools/web-test/node_modules/playwright-core ]; then
  # The browser is Debian's chromium: playwright-core downloads none.
  (cd tools/web-test && npm ci --no-audit --no-fund --loglevel=error)
fi
