#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly) into build/web/.
#
#   ./web.sh            libraries (once, cached), the packaged resource tree, the game
#   ./web.sh --deps     only the libraries under build/web-deps/
#   ./web.sh --serve    the same, then serves the page and the game server on loopback
#   ./web.sh --test     the same, then opens the page in headless Chromium (web/test/smoke.mjs)
#
# The toolchain is Debian's emscripten package. Its library ports download at build time, so
# every library the game links is built here from Debian's source packages instead, as static
# libraries in build/web-deps/prefix/; a library already built there is not built again.
# docs/web.md has the versions, the options and what is still missing.
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD
source scripts/deps.sh
shelftown_install_deps emscripten dpkg-dev tcl

# emscripten's JavaScript tools load Debian's node modules (acorn, …); a Node.js from elsewhere
# does not look in /usr/share/nodejs by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

deps=$root/build/web-deps
src=$deps/src
prefix=$deps/prefix
stamps=$deps/stamps
jobs=${SHELFTOWN_WEB_JOBS:-$(nproc)}
mkdir -p "$src" "$prefix" "$stamps"

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

# Debian source packages, one per library, in the order they depend on each other.
packages=(zlib libpng1.6 freetype sqlite3 libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer)

# Fetches the missing source packages. The deb-src entry exists only while apt-get source runs.
fetch_sources() {
  local missing=() p
  for p in "${packages[@]}"; do
    [ -d "$src/$p" ] || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local list=/etc/apt/sources.list.d/shelftown-web-src.sources
  $sudo tee "$list" >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  trap '$sudo rm -f '"$list" EXIT
  $sudo apt-get update -qq
  mkdir -p "$src/download"
  (cd "$src/download" && apt-get source --download-only "${missing[@]}")
  $sudo rm -f "$list"
  trap - EXIT
  for p in "${missing[@]}"; do
    local dsc
    dsc=$(ls "$src/download/${p}_"*.dsc | head -n 1)
    dpkg-source --no-check -x "$dsc" "$src/$p.tmp" >/dev/null
    mv "$src/$p.tmp" "$src/$p"
  done
}

# build_cmake NAME [cmake options...]: configures, builds and installs one library into the
# prefix, unless its stamp says it is there already.
build_cmake() {
  local name=$1
  shift
  [ -f "$stamps/$name" ] && return 0
  echo "== building $name for the web"
  local b=$deps/build/$name
  rm -rf "$b"
  emcmake cmake -S "$src/$name" -B "$b" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF \
    "$@" >"$deps/build/$name.configure.log"
  cmake --build "$b" -j"$jobs" >"$deps/build/$name.build.log"
  cmake --install "$b" >>"$deps/build/$name.build.log"
  dpkg-parsechangelog -l "$src/$name/debian/changelog" -S Version >"$stamps/$name"
}

# zlib's own configure script (Debian's source drops the files its CMake build wants), static
# only, built in a copy of the tree because it builds in place.
build_zlib() {
  [ -f "$stamps/zlib" ] && return 0
  echo "== building zlib for the web"
  local b=$deps/build/zlib
  rm -rf "$b"
  cp -r "$src/zlib" "$b"
  (cd "$b" && CFLAGS=-O2 emconfigure ./configure --static --prefix="$prefix" >configure.log &&
    emmake make -j"$jobs" libz.a >make.log && emmake make install >>make.log)
  dpkg-parsechangelog -l "$src/zlib/debian/changelog" -S Version >"$stamps/zlib"
}

# SQLite's source tree makes its single-file amalgamation with tclsh; the amalgamation is then
# compiled on its own into a static library (no threads in the browser, no extension loading).
build_sqlite() {
  [ -f "$stamps/sqlite3" ] && return 0
  echo "== building sqlite3 for the web"
  local b=$deps/build/sqlite3
  rm -rf "$b"
  mkdir -p "$b"
  (cd "$b" && "$src/sqlite3/configure" --disable-tcl >configure.log && make sqlite3.c >make.log)
  emcc -O2 -c "$b/sqlite3.c" -o "$b/sqlite3.o" \
    -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0
  emar rcs "$prefix/lib/libsqlite3.a" "$b/sqlite3.o"
  cp "$b/sqlite3.h" "$b/sqlite3ext.h" "$prefix/include/"
  dpkg-parsechangelog -l "$src/sqlite3/debian/changelog" -S Version >"$stamps/sqlite3"
}

build_deps() {
  local started=$SECONDS
  fetch_sources
  mkdir -p "$deps/build" "$prefix/lib" "$prefix/include"
  build_zlib
  build_cmake libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_ROOT="$prefix"
  build_cmake freetype -DFT_REQUIRE_ZLIB=ON -DFT_REQUIRE_PNG=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DZLIB_ROOT="$prefix"
  build_sqlite
  build_cmake libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  build_cmake libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=ON \
    -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
    -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF \
    -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
  build_cmake libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF
  build_cmake libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_WAVE=ON -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_CMD=OFF
  # The header-only libraries are Debian's own headers; only their folders are linked in, so the
  # rest of /usr/include stays out of the browser build.
  local h
  for h in glm nlohmann fmt; do ln -sfn "/usr/include/$h" "$prefix/include/$h"; done
  echo "Web libraries ready in $prefix ($((SECONDS - started)) s)"
}

build_deps
if [ "${1:-}" = "--deps" ]; then exit 0; fi

# The packaged resource tree comes from the desktop release build: the baker and the level
# generator are desktop programs.
started=$SECONDS
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DSHELFTOWN_TESTS=OFF -DSHELFTOWN_BENCH=OFF >/dev/null
cmake --build build/release -j"$jobs" --target assets
echo "Packaged resource tree ready ($((SECONDS - started)) s)"

started=$SECONDS
web=build/web
emcmake cmake -S . -B "$web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DSHELFTOWN_WEB_DEPS="$prefix" -DSHELFTOWN_WEB_ASSETS="$root/build/release/assets" >/dev/null
# The resource tree is packaged at link time: a tree newer than the package links again.
if [ -f "$web/bin/shelftown.data" ] &&
  [ -n "$(find build/release/assets config/dev.settings.json -newer "$web/bin/shelftown.data" -print -quit)" ]; then
  rm -f "$web/bin/shelftown.js"
fi
cmake --build "$web" -j"$jobs" --target shelftown
echo "Web build ready in $web/bin ($((SECONDS - started)) s)"

case "${1:-}" in
  --serve | --test) ;;
  *) exit 0 ;;
esac

# The page on one loopback port, the game server on another, open to that page's origin only.
page_port=${SHELFTOWN_WEB_PORT:-8080}
origin="http://127.0.0.1:$page_port"
cmake --build build/release -j"$jobs" --target shelftown-server
server_out=$(mktemp)
server_db=$(mktemp -u --suffix .db)
build/release/bin/shelftown-server --port 0 --settings config/dev.settings.json --web-origin "$origin" \
  --db "$server_db" >"$server_out" &
server_pid=$!
page_pid=""
cleanup() {
  [ -n "$page_pid" ] && kill "$page_pid" 2>/dev/null || true
  kill "$server_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -f "$server_out" "$server_db"
}
trap cleanup EXIT
server_port=""
for _ in $(seq 1 100); do
  line=$(head -n 1 "$server_out" 2>/dev/null || true)
  if [[ "$line" == "listening on "* ]]; then server_port="${line##*:}"; break; fi
  if ! kill -0 "$server_pid" 2>/dev/null; then break; fi
  sleep 0.05
done
if [ -z "$server_port" ]; then
  echo "The game server did not start." >&2
  exit 1
fi
page_url="$origin/index.html?server=http://127.0.0.1:$server_port/"

if [ "$1" = "--serve" ]; then
  echo "Open $page_url"
  python3 -m http.server "$page_port" --bind 127.0.0.1 --directory "$web/bin"
  exit 0
fi

# --test: Debian's Chromium, headless, driven by playwright-core from npm.
shelftown_install_deps chromium
(cd web/test && npm ci --no-audit --no-fund --silent)
python3 -m http.server "$page_port" --bind 127.0.0.1 --directory "$web/bin" >/dev/null 2>&1 &
page_pid=$!
for _ in $(seq 1 100); do
  (exec 3<>"/dev/tcp/127.0.0.1/$page_port") 2>/dev/null && break
  sleep 0.05
done
node web/test/smoke.mjs "$page_url" "$root/build/web/smoke.png"
