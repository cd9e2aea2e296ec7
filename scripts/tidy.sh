#!/usr/bin/env bash
# Runs the .clang-tidy checks over the engine, game and tool sources (not the baker's), with the
# compile commands of a configured build (default build/test). Fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
shelftown_install_deps clang-tidy

build="${1:-build/test}"
[ -f "$build/compile_commands.json" ] || { echo "configure $build first (its compile_commands.json)" >&2; exit 2; }
git ls-files -- 'engine/*.cpp' 'game/*.cpp' 'tools/*.cpp' | grep -v '^tools/bake/' |
  xargs -P "$(nproc)" -n 8 clang-tidy -p "$build" --quiet --extra-arg=-Wno-unknown-warning-option
