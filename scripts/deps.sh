# Installs the Debian packages the build, the tests and the game need, when any is missing.
# Sourced by test.sh and run.sh. Runs apt-get as root, through sudo otherwise.

SHELFTOWN_PACKAGES=(
  g++ cmake ninja-build pkg-config git ca-certificates ccache
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libcurl4-openssl-dev libcpp-httplib-dev libsqlite3-dev libpq-dev haproxy nlohmann-json3-dev libssl-dev
  libglm-dev libfmt-dev libgtest-dev libgmock-dev libbenchmark-dev googletest
  fonts-wqy-microhei fonts-noto-core fonts-noto-color-emoji
  default-jdk-headless
  python3-fonttools python3-pil optipng pngquant vorbis-tools
  clang libclang-rt-14-dev
  xvfb xauth libgl1-mesa-dri libegl-mesa0 libgles2
)

shelftown_install_deps() {
  local missing=()
  local p
  for p in "${SHELFTOWN_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
