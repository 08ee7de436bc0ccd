#!/usr/bin/env bash
# Installs the Debian 12 packages Korvane needs to build, test and play, when any is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  nlohmann-json3-dev libstb-dev libcli11-dev libtweeny-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  librsvg2-bin fonts-dejavu-core
  libsdl2-dev xvfb xdotool
  clang-14 libclang-rt-14-dev clang-format-14 clang-tidy-14
  lintian appstream desktop-file-utils shellcheck strace
)

exec "$(dirname "$0")/apt-install.sh" "${packages[@]}"
