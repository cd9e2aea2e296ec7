#!/usr/bin/env bash
# Builds the release build and starts the game with the local game server on loopback.
# Arguments go to the game (see README).
set -euo pipefail
cd "$(dirname "$0")"
# ccache hashes paths relative to the checkout, so a fresh clone elsewhere reuses earlier objects.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
source scripts/deps.sh
shelftown_install_deps

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSHELFTOWN_TESTS=OFF -DSHELFTOWN_BENCH=OFF
cmake --build "$build" -j"$(nproc)"

# The game server on a free loopback port, its accounts beside the game's own data.
settings=config/dev.settings.json
data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/shelftown"
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  if [ "${args[$i]}" = "--data-dir" ] && [ $((i + 1)) -lt ${#args[@]} ]; then data_dir="${args[$((i + 1))]}"; fi
done
mkdir -p "$data_dir"
server_out=$(mktemp)
"$build/bin/shelftown-server" --port 0 --settings "$settings" --db "$data_dir/server.db" >"$server_out" &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; rm -f "$server_out"' EXIT
port=""
for _ in $(seq 1 100); do
  line=$(head -n 1 "$server_out" 2>/dev/null || true)
  if [[ "$line" == "listening on "* ]]; then port="${line##*:}"; break; fi
  if ! kill -0 "$server_pid" 2>/dev/null; then break; fi
  sleep 0.05
done
if [ -z "$port" ]; then
  echo "The game server did not start." >&2
  exit 1
fi
echo "Game server on 127.0.0.1:$port"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running headless."
  args=(--headless --frames 600 "${args[@]}")
fi
"$build/bin/shelftown" --server "http://127.0.0.1:$port/" --settings "$settings" "${args[@]}"
