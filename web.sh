#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly) into build/web/.
#
#   ./web.sh            libraries (once, cached), the packaged resource tree, the game, the page
#   ./web.sh --deps     only the libraries
#   ./web.sh --serve [--bind ADDR]
#                       the same, then serves the page and the game server on loopback, or on
#                       ADDR (both then answer everyone who can reach that address)
#   ./web.sh --test     the same, then plays the page in headless Chromium (web/test/play.mjs)
#   ./web.sh --ci       --test, or one line and success when emscripten cannot be installed
#
# The toolchain is Debian's emscripten package. Its library ports download at build time, so
# every library the game links is built here from Debian's source packages instead, as static
# libraries in a cache outside the source tree (a clean clone finds them there):
#   ${XDG_CACHE_HOME:-~/.cache}/shelftown/web-deps/KEY/   (KEY: a hash of the Debian versions)
# A library is built again only when a Debian version or its recipe below changed. The
# toolchain's own system libraries live beside it; compiles go through ccache. docs/web.md has
# the versions and the options.
#
# SHELFTOWN_WEB_JOBS (default: nproc) parallel jobs; SHELFTOWN_WEB_NATIVE (default build/release)
# the desktop build that bakes the resource tree and runs the game server for --serve/--test.
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD
mode=${1:-}
bind=127.0.0.1
usage() {
  echo "usage: ./web.sh [--deps | --serve [--bind ADDR] | --test | --ci]" >&2
  exit 2
}
case "$mode" in
  "" | --deps | --test | --ci) [ $# -le 1 ] || usage ;;
  --serve)
    if [ $# -eq 3 ] && [ "$2" = --bind ]; then
      bind=$3
    elif [ $# -ne 1 ]; then
      usage
    fi
    ;;
  *) usage ;;
esac
source scripts/deps.sh
if [ "$mode" = "--ci" ]; then
  if ! shelftown_install_deps emscripten dpkg-dev tcl brotli; then
    echo "Web step skipped: Debian's emscripten package cannot be installed on this machine."
    exit 0
  fi
else
  shelftown_install_deps emscripten dpkg-dev tcl brotli
fi

# emscripten's JavaScript tools load Debian's node modules (acorn, …); a Node.js from elsewhere
# does not look in /usr/share/nodejs by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

jobs=${SHELFTOWN_WEB_JOBS:-$(nproc)}
native=${SHELFTOWN_WEB_NATIVE:-build/release}
emscripten_version=$(dpkg-query -W -f='${Version}' emscripten)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/shelftown

# Debian source packages, one per library, in the order they depend on each other, and a binary
# package of each whose version apt knows without a deb-src entry.
packages=(zlib libpng1.6 freetype sqlite3 libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer)
declare -A binary_of=([zlib]=zlib1g-dev [libpng1.6]=libpng-dev [freetype]=libfreetype-dev [sqlite3]=libsqlite3-dev
  [libsdl2]=libsdl2-dev [libsdl2-image]=libsdl2-image-dev [libsdl2-ttf]=libsdl2-ttf-dev
  [libsdl2-mixer]=libsdl2-mixer-dev)
# The libraries' cache is keyed by the Debian versions: the toolchain's and the libraries' (a
# new Debian release of any of them starts a new cache). Within it, each library has a stamp.
package_versions() {
  echo "emscripten $emscripten_version"
  local p
  for p in "${packages[@]}"; do
    echo "$p $(apt-cache show --no-all-versions "${binary_of[$p]}" | sed -n 's/^Version: //p' | head -n 1)"
  done
}
deps=$cache/web-deps/$(package_versions | sha256sum | cut -c1-16)
src=$deps/src
prefix=$deps/prefix
stamps=$deps/stamps
mkdir -p "$src" "$prefix" "$stamps"

# The toolchain's system libraries (libc, libc++, …): the package's prebuilt cache copied once
# into a writable place of our own, where the variants it lacks are then built and kept.
export EM_CACHE=$cache/emscripten-$emscripten_version
if [ ! -f "$EM_CACHE/.copied" ]; then
  rm -rf "$EM_CACHE"
  mkdir -p "$EM_CACHE"
  if [ -d /usr/share/emscripten/cache ]; then cp -a /usr/share/emscripten/cache/. "$EM_CACHE/"; fi
  rm -f "$EM_CACHE/cache.lock"
  touch "$EM_CACHE/.copied"
fi
# Every compile goes through ccache (the cache the native builds share).
# CCACHE_BASEDIR: paths inside the tree hash relative to it, so another clone hits too.
if command -v ccache >/dev/null; then export EM_COMPILER_WRAPPER=ccache CCACHE_BASEDIR=$root; fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

# A library's stamp: the version of its unpacked source and a hash of the recipe that builds it
# (the function and its options). The same stamp: nothing to build.
stamp_of() {
  local name=$1 recipe=$2
  shift 2
  echo "$(dpkg-parsechangelog -l "$src/$name/debian/changelog" -S Version)" \
    "$( (declare -f "$recipe"; printf '%s\n' "$@") | sha256sum | cut -c1-16)"
}
is_built() { [ -f "$stamps/$1" ] && [ "$(cat "$stamps/$1")" = "$2" ]; }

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
  rm -rf "$src/download"
  mkdir -p "$src/download"
  (cd "$src/download" && apt-get source --download-only "${missing[@]}")
  $sudo rm -f "$list"
  trap - EXIT
  for p in "${missing[@]}"; do
    local dsc
    dsc=$(ls "$src/download/${p}_"*.dsc | head -n 1)
    rm -rf "$src/$p" "$src/$p.tmp"
    dpkg-source --no-check -x "$dsc" "$src/$p.tmp" >/dev/null
    mv "$src/$p.tmp" "$src/$p"
  done
  rm -rf "$src/download"
}

# build_cmake NAME [cmake options...]: configures, builds and installs one library into the
# prefix, unless its stamp says it is there already.
build_cmake() {
  local name=$1
  shift
  local stamp
  stamp=$(stamp_of "$name" build_cmake "$@")
  is_built "$name" "$stamp" && return 0
  echo "== building $name for the web"
  local b=$deps/build/$name
  rm -rf "$b"
  emcmake cmake -S "$src/$name" -B "$b" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF \
    "$@" >"$deps/build/$name.configure.log"
  cmake --build "$b" -j"$jobs" >"$deps/build/$name.build.log"
  cmake --install "$b" >>"$deps/build/$name.build.log"
  echo "$stamp" >"$stamps/$name"
}

# zlib's own configure script (Debian's source drops the files its CMake build wants), static
# only, built in a copy of the tree because it builds in place.
build_zlib() {
  local stamp
  stamp=$(stamp_of zlib build_zlib)
  is_built zlib "$stamp" && return 0
  echo "== building zlib for the web"
  local b=$deps/build/zlib
  rm -rf "$b"
  cp -r "$src/zlib" "$b"
  (cd "$b" && CFLAGS=-O2 emconfigure ./configure --static --prefix="$prefix" >configure.log &&
    emmake make -j"$jobs" libz.a >make.log && emmake make install >>make.log)
  echo "$stamp" >"$stamps/zlib"
}

# SQLite's source tree makes its single-file amalgamation with tclsh; the amalgamation is then
# compiled on its own into a static library (no threads in the browser, no extension loading).
build_sqlite() {
  local stamp
  stamp=$(stamp_of sqlite3 build_sqlite)
  is_built sqlite3 "$stamp" && return 0
  echo "== building sqlite3 for the web"
  local b=$deps/build/sqlite3
  rm -rf "$b"
  mkdir -p "$b"
  (cd "$b" && "$src/sqlite3/configure" --disable-tcl >configure.log && make sqlite3.c >make.log)
  emcc -O2 -c "$b/sqlite3.c" -o "$b/sqlite3.o" \
    -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0
  emar rcs "$prefix/lib/libsqlite3.a" "$b/sqlite3.o"
  cp "$b/sqlite3.h" "$b/sqlite3ext.h" "$prefix/include/"
  echo "$stamp" >"$stamps/sqlite3"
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
    -DSDL2MIXER_WAVE=ON -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_CMD=OFF
  # The header-only libraries are Debian's own headers; only their folders are linked in, so the
  # rest of /usr/include stays out of the browser build.
  local h
  for h in glm nlohmann fmt; do ln -sfn "/usr/include/$h" "$prefix/include/$h"; done
  echo "Web libraries ready in $prefix ($((SECONDS - started)) s)"
}

build_deps
if [ "$mode" = "--deps" ]; then exit 0; fi

# The packaged resource tree comes from a desktop build: the baker and the level generator are
# desktop programs. CI hands in the test build it has just made.
started=$SECONDS
if [ "$native" = build/release ]; then
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DSHELFTOWN_TESTS=OFF -DSHELFTOWN_BENCH=OFF >/dev/null
fi
cmake --build "$native" -j"$jobs" --target assets
native=$(cd "$native" && pwd)
echo "Packaged resource tree ready ($((SECONDS - started)) s)"

# The tree made small for the browser (tools/webassets): the preload package, and the whole large
# fonts served beside the page and fetched after the first frame. The packer's cache of slow
# results lives with the other caches, so another clone packs in seconds.
started=$SECONDS
packed=build/web-assets
mkdir -p "$packed" "$cache/web-assets"
if [ ! -L "$packed/cache" ]; then
  rm -rf "$packed/cache"
  ln -s "$cache/web-assets" "$packed/cache"
fi
/usr/bin/python3 tools/webassets/pack.py "$native/assets" "$packed" --jobs "$jobs"
echo "Resource tree packed for the browser ($((SECONDS - started)) s)"

started=$SECONDS
web=build/web
emcmake cmake -S . -B "$web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DSHELFTOWN_WEB_DEPS="$prefix" -DSHELFTOWN_WEB_ASSETS="$root/$packed/preload" >/dev/null
# The resource tree is packaged at link time: a tree newer than the package links again (the
# packer writes its tree anew on every run, so the files' contents decide).
(cd "$packed/preload" && find . -type f -print0 | sort -z | xargs -0 sha256sum) >"$web/preload.sums.new"
if ! cmp -s "$web/preload.sums.new" "$web/preload.sums"; then rm -f "$web/bin/shelftown.js"; fi
if [ -n "$(find config/dev.settings.json -newer "$web/bin/shelftown.data" -print -quit 2>/dev/null)" ]; then
  rm -f "$web/bin/shelftown.js"
fi
cmake --build "$web" -j"$jobs" --target shelftown
mv "$web/preload.sums.new" "$web/preload.sums"
rm -rf "$web/bin/late"
cp -r "$packed/late" "$web/bin/late"
# The page beside the game: its loading texts from the game's language table, the service
# worker with this build's version, the manifest and icons, and every large file pre-compressed
# (gzip and Brotli, kept by content in the cache: an unchanged file costs nothing).
mkdir -p "$cache/web-compressed"
/usr/bin/python3 tools/webassets/page.py "$web/bin" --web web --assets "$packed/preload" \
  --settings config/dev.settings.json --cache "$cache/web-compressed"
echo "Web build ready in $web/bin ($((SECONDS - started)) s)"

if [ -z "$mode" ]; then exit 0; fi

# The page on one port, the game server on another, open to that page's origin only. A test
# takes a free port, so that two runs on one machine do not meet.
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
if [ "$mode" = --serve ]; then
  page_port=${SHELFTOWN_WEB_PORT:-8080}
else
  page_port=${SHELFTOWN_WEB_PORT:-$(free_port)}
fi
# The address the browser uses: the bound one, or this machine's first address when bound to
# every interface.
host=$bind
if [ "$bind" = 0.0.0.0 ] || [ "$bind" = "::" ]; then host=$(hostname -I 2>/dev/null | awk '{print $1}'); fi
[ -n "$host" ] || host=127.0.0.1
if [[ "$host" == *:* ]]; then host="[$host]"; fi
origin="http://$host:$page_port"
cmake --build "$native" -j"$jobs" --target shelftown-server
server_out=$(mktemp)
server_db=$(mktemp -u --suffix .db)
"$native/bin/shelftown-server" --port 0 --bind "$bind" --settings config/dev.settings.json --web-origin "$origin" \
  --db "$server_db" >"$server_out" &
server_pid=$!
page_pid=""
cleanup() {
  if [ -n "$page_pid" ]; then kill "$page_pid" 2>/dev/null || true; fi
  kill "$server_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -f "$server_out" "$server_db"
}
trap cleanup EXIT
server_port=""
for _ in $(seq 1 200); do
  line=$(head -n 1 "$server_out" 2>/dev/null || true)
  if [[ "$line" == "listening on "* ]]; then
    server_port="${line##*:}"
    break
  fi
  if ! kill -0 "$server_pid" 2>/dev/null; then break; fi
  sleep 0.05
done
if [ -z "$server_port" ]; then
  echo "The game server did not start." >&2
  exit 1
fi
page_url="$origin/index.html?server=http://$host:$server_port/"

# The page's own server (web/serve.py): the pre-compressed files by Accept-Encoding, nothing
# printed per request. It is started in the background and waited for.
/usr/bin/python3 web/serve.py "$web/bin" --bind "$bind" --port "$page_port" &
page_pid=$!
page_up=""
for _ in $(seq 1 100); do
  if (exec 3<>"/dev/tcp/${host//[\[\]]/}/$page_port") 2>/dev/null; then page_up=1; break; fi
  if ! kill -0 "$page_pid" 2>/dev/null; then break; fi
  sleep 0.05
done
if [ -z "$page_up" ]; then
  echo "The page could not be served on $bind:$page_port." >&2
  exit 1
fi

if [ "$mode" = --serve ]; then
  if [ "$bind" != 127.0.0.1 ]; then
    echo "Serving the page and the game server to everyone who can reach $bind (Ctrl+C stops both)."
    echo "Browsers keep the offline copy (service worker) only on https or this machine's own address."
  fi
  echo "Open $page_url"
  wait "$page_pid"
  exit 0
fi

# --test, --ci: the download as served (Brotli), then Debian's Chromium, headless, driven by
# playwright-core.
download=0
for f in shelftown.wasm shelftown.data shelftown.js; do
  raw=$(stat -c %s "$web/bin/$f")
  br=$(stat -c %s "$web/bin/$f.br")
  download=$((download + br))
  printf '%s: %.1f MB, as served (Brotli) %.1f MB\n' "$f" "$(awk "BEGIN {print $raw / 1e6}")" "$(awk "BEGIN {print $br / 1e6}")"
done
printf 'download before the first frame (wasm + data + js, Brotli): %.1f MB; fetched later: late/ %.1f MB (Brotli)\n' \
  "$(awk "BEGIN {print $download / 1e6}")" "$(find "$web/bin/late" -name '*.br' -printf '%s\n' | awk '{s += $1} END {print s / 1e6}')"
shelftown_install_deps chromium
(cd web/test && npm ci --no-audit --no-fund --silent)
node web/test/play.mjs "$page_url" "$root/build/web/play.png"
# The picture pair: the board the browser drew through WebGL against the native game's software
# picture of the same moment.
cmake --build "$native" -j"$jobs" --target shelftown >/dev/null
/usr/bin/python3 web/test/picture_pair.py "$native/bin" "$packed/preload" "$root/build/web/play-level-webgl.png" "$root/build/web"
