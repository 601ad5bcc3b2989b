#!/usr/bin/env bash
# Makes sure the Debian packages the build and the tests need are installed.
#
# As root it installs what is missing (one `apt-get update`, then one install). As any
# other user it installs nothing: it prints the single apt-get line to run and fails.
# Exit status 0 means everything is there.
set -euo pipefail

# Package, and what we need it for.
packages=(
  cmake               # build configuration
  ninja-build         # build tool
  g++                 # native build
  g++-multilib        # 32-bit build (-m32 libstdc++ and crt files)
  clang               # sanitizer and fuzz builds (clang++)
  libclang-rt-14-dev  # libFuzzer and the sanitizer runtimes (libclang_rt.fuzzer-x86_64.a)
  googletest          # GoogleTest sources, compiled for the 32-bit build
  libgtest-dev        # GoogleTest
  libgmock-dev        # GoogleMock
  libbenchmark-dev    # Google Benchmark
  libpugixml-dev      # configuration reader
  libcli11-dev        # orva-host command line
  binutils            # nm and strings, used by the export checks
)

installed() {
  [[ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" == "install ok installed" ]]
}

missing=()
for package in "${packages[@]}"; do
  installed "$package" || missing+=("$package")
done
if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

install_line="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
if [[ $(id -u) -ne 0 ]]; then
  echo "Missing packages: ${missing[*]}. Install them as root with:" >&2
  echo "$install_line" >&2
  exit 1
fi
echo "Installing missing packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${missing[@]}"
