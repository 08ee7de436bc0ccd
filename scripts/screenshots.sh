#!/usr/bin/env bash
# Renders every scripts/screenshots/*.scn to build/screenshots/ (PRESET=sanitize to use that build).
set -euo pipefail
cd "$(dirname "$0")/.." && preset=${PRESET:-release} && cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" --target korvane-sim >/dev/null && mkdir -p build/screenshots && for scn in scripts/screenshots/*.scn; do (cd build/screenshots && "../$preset/src/app/korvane-sim" --settings "$(mktemp)" "../../$scn" >/dev/null) || { echo "failed: $scn" >&2; exit 1; }; done && echo "screenshots in build/screenshots/"
