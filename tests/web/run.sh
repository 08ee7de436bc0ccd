#!/usr/bin/env bash
# Installs what the browser test needs, builds the web version and plays it (browser_test.mjs).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/install-web-deps.sh --test
bash scripts/build-web.sh
exec node --test tests/web/browser_test.mjs
