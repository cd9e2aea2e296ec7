#!/usr/bin/env bash
# The ARM64 build: Debian's cross compiler, an arm64 sysroot of Debian's libraries, the engine,
# the game and the unit tests built with cmake/aarch64-linux-gnu.cmake and run under qemu-aarch64.
#
#   scripts/arm64.sh            # everything: install, sysroot, native assets, build, tests
#   scripts/arm64.sh --build    # no tests
#
# The sysroot is not made with dpkg's multiarch: on Debian 12 the arm64 -dev packages the game
# links (SDL2_mixer's pulls JACK's) would replace amd64 packages of the machine. Instead the
# arm64 packages are downloaded by apt-get with a state of their own (nothing installed on the
# machine changes) and unpacked into ~/.cache/shelftown/arm64/sysroot. Only the cross compiler
# and qemu are installed on the machine.
#
# The packaged resource tree is the same on every CPU: it is baked by a native build
# (build/arm64-native, or the tree SHELFTOWN_ARM64_ASSETS names) instead of under the emulator.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
jobs="${SHELFTOWN_JOBS:-$(nproc)}"
cache="${SHELFTOWN_ARM64_CACHE:-$HOME/.cache/shelftown/arm64}"
sysroot="$cache/sysroot"
build=build/arm64

source scripts/deps.sh
shelftown_install_deps g++-aarch64-linux-gnu qemu-user-static

# The arm64 libraries the game, the server and the tests link, with their -dev files.
ARM64_PACKAGES=(
  libc6-dev libstdc++-12-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libcurl4-openssl-dev libcpp-httplib-dev libsqlite3-dev nlohmann-json3-dev libssl-dev
  libglm-dev libfmt-dev libgtest-dev libgmock-dev
)

make_sysroot() {
  local stamp="$sysroot/.packages"
  local want
  want="$(printf '%s\n' "${ARM64_PACKAGES[@]}")"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then return 0; fi
  echo "Making the arm64 sysroot in $sysroot"
  local state="$cache/apt"
  rm -rf "$sysroot" "$state"
  mkdir -p "$state/lists/partial" "$state/cache/archives/partial" "$sysroot"
  : > "$state/status"
  # apt-get with a state of its own: arm64 only, nothing installed, the machine's sources.
  local apt=(apt-get -q -o "Dir::State=$state" -o "Dir::State::Lists=$state/lists"
    -o "Dir::State::status=$state/status" -o "Dir::Cache=$state/cache"
    -o "APT::Architecture=arm64" -o "APT::Architectures::=arm64" -o "Debug::NoLocking=1"
    -o "APT::Install-Recommends=false")
  "${apt[@]}" update
  "${apt[@]}" install -y --download-only "${ARM64_PACKAGES[@]}"
  # Debian 12 keeps /lib, /bin and /sbin as links into /usr; files unpacked under /lib land there.
  mkdir -p "$sysroot/usr/lib" "$sysroot/usr/bin" "$sysroot/usr/sbin"
  ln -sfn usr/lib "$sysroot/lib"
  ln -sfn usr/bin "$sysroot/bin"
  ln -sfn usr/sbin "$sysroot/sbin"
  local deb
  for deb in "$state"/cache/archives/*.deb; do
    dpkg-deb --fsys-tarfile "$deb" | tar -x --keep-directory-symlink -C "$sysroot"
  done
  # Links that name an absolute path would leave the sysroot: made relative to it.
  local link target
  while IFS= read -r link; do
    target="$(readlink "$link")"
    ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$sysroot$target")" "$link"
  done < <(find "$sysroot" -type l -lname '/*')
  echo "$want" > "$stamp"
}

# The packaged tree of this checkout, baked natively in a build of its own (only the baker and
# the copy are built there).
native_assets() {
  if [ -n "${SHELFTOWN_ARM64_ASSETS:-}" ]; then echo "$SHELFTOWN_ARM64_ASSETS"; return; fi
  cmake -S . -B build/arm64-native -G Ninja -DCMAKE_BUILD_TYPE=Release -DSHELFTOWN_TESTS=OFF -DSHELFTOWN_BENCH=OFF >&2
  cmake --build build/arm64-native -j"$jobs" --target assets >&2
  echo "$PWD/build/arm64-native/assets"
}

make_sysroot
assets="$(native_assets)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/aarch64-linux-gnu.cmake" -DSHELFTOWN_ARM64_SYSROOT="$sysroot" \
  -DSHELFTOWN_WERROR=ON -DSHELFTOWN_BENCH=OFF -DSHELFTOWN_BAKED_ASSETS="$assets"
cmake --build "$build" -j"$jobs"
[ "${1:-}" = "--build" ] && exit 0

# Left out under the emulator: the tests that start the game, server or baker binaries
# themselves — the end-to-end roads (tests/e2e, map_e2e, level_e2e), the kill and soak tests,
# the start-up and program tests, the account panels against a real server, the GPU picture
# test and the baker's determinism case. A program under qemu-user cannot start another arm64
# program unless the machine registers qemu with binfmt_misc (a machine-wide setting this script
# leaves alone); what those programs run is covered by the unit tests that do run.
excluded='^(StartUpTest|LevelRoadTest|SettingsRoadTest|CloudSaveRoadTest|FirstHourRoadTest|SlowServerStartTest'
excluded+='|KillTest|MonkeySoakTest|LevelRunTest|Boosters/PreLevelBoosterTest|MapMergeTest|MapStoryTest'
excluded+='|ShopAndTasksTest|AccountPanelsTest|ShelftownTest|GpuPictureTest|ServerProgramTest)\.'
excluded+='|^BakedTree\.ASecondBakeGivesIdenticalBytes$|^NetManagerTest\.RealServerAcceptsTheSignature'
cd "$build"
ctest --output-on-failure -j"$jobs" --timeout 900 -E "$excluded"
