#!/usr/bin/env bash
# Installs what the browser tests need, builds the web version once and runs every
# tests/web/*_test.mjs against it.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/install-web-deps.sh --test
bash scripts/build-web.sh
exec node --test tests/web/*_test.mjs
