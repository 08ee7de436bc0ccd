#!/usr/bin/env bash
# Builds the Debian packages as a distribution would (a plain release build, stripped programs
# in /usr/games, the data in an architecture-independent korvane-data) into build/deb/, and
# checks them with lintian, which must find no error and no warning. The packages' maintainer
# address is a placeholder until the game has a home of its own: those two tags are let through.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/deb
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DKORVANE_BUILD_BENCH=OFF -DCMAKE_INSTALL_BINDIR=games "$@" >/dev/null
cmake --build "$build"
rm -f "$build"/*.deb
(cd "$build" && cpack >/dev/null)
lintian --fail-on error,warning --suppress-tags bogus-mail-host,bogus-mail-host-in-debian-changelog "$build"/*.deb
ls "$build"/*.deb
