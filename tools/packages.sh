# Sourced by run.sh and test.sh: installs the Debian packages the build, the
# tests and the content tool need, when some are missing.
NF_PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libbox2d-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-dejavu-core espeak-ng sox libsox-fmt-mp3 lame xvfb
  libgl1-mesa-dri libegl-mesa0 libegl1 libgl1
  clang libclang-rt-14-dev libpugixml-dev
  libcurl4-openssl-dev libssl-dev openssl
)

nf_ensure_packages() {
  local missing=() p
  for p in "${NF_PACKAGES[@]}"; do
    [ "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null)" = installed ] || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo=(sudo)
    else
      echo "error: not root and no sudo; install these first: ${missing[*]}" >&2
      exit 1
    fi
  fi
  "${sudo[@]}" apt-get update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# The same configuration for run.sh and test.sh, so they share build/.
nf_configure() {
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNF_SANITIZE=OFF -DNF_BENCH=ON
}
