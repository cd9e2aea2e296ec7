#!/usr/bin/env bash
# Builds the release build and starts the game. Arguments go to the game (see README).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
shelftown_install_deps

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSHELFTOWN_TESTS=OFF -DSHELFTOWN_BENCH=OFF
cmake --build "$build" -j"$(nproc)"

args=("$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running headless."
  args=(--headless --frames 600 "${args[@]}")
fi
exec "$build/bin/shelftown" "${args[@]}"
