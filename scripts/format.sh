#!/usr/bin/env bash
# Lays out the C++ sources with .clang-format: every tracked .h/.cpp under engine/, game/, tools/,
# tests/ and bench/. `scripts/format.sh --check` changes nothing and fails listing the files that
# would change.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
shelftown_install_deps clang-format

mapfile -t files < <(git ls-files -- 'engine/*.h' 'engine/*.cpp' 'game/*.h' 'game/*.cpp' 'tools/*.h' 'tools/*.cpp' \
  'tests/*.h' 'tests/*.cpp' 'bench/*.h' 'bench/*.cpp')

if [ "${1:-}" = "--check" ]; then
  status=0
  for f in "${files[@]}"; do
    if ! clang-format --style=file "$f" | cmp -s - "$f"; then
      echo "$f"
      status=1
    fi
  done
  exit $status
fi
printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" clang-format --style=file -i
