#!/usr/bin/env bash
# Installs what the browser tests need, builds the web version once and runs every
# tests/web/*_test.mjs against it; korvane-sim records the replays replay_test.mjs plays.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/install-web-deps.sh --test
bash scripts/build-web.sh
if [ -z "${KORVANE_SIM:-}" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target korvane-sim -j4
fi
exec node --test tests/web/*_test.mjs
