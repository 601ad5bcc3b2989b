#!/usr/bin/env bash
# Makes sure the Debian packages the build and the tests need are installed.
#
# As root it installs what is missing (enabling a foreign architecture such as i386
# where a package needs it, one `apt-get update`, then one install). As any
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
  clang-format        # the house style (scripts/format.sh, the test "format")
  clang-tidy          # the checks of .clang-tidy
  libclang-rt-14-dev  # libFuzzer and the sanitizer runtimes (libclang_rt.fuzzer-x86_64.a)
  googletest          # GoogleTest sources, compiled for the 32-bit build
  libgtest-dev        # GoogleTest
  libgmock-dev        # GoogleMock
  libbenchmark-dev    # Google Benchmark
  libpugixml-dev      # configuration reader
  libpugixml-dev:i386 # configuration reader of the 32-bit build (needs the i386 architecture)
  libcli11-dev        # orva-host and orva-validate command lines
  libelf-dev          # orva-validate: a component library's dynamic symbols
  libelf-dev:i386     # the same for the 32-bit build
  nlohmann-json3-dev  # JSON of orva-validate's report and of the browser console (header only)
  libreadline-dev     # orva-host console: line editing, history, completion
  libreadline-dev:i386 # the console of the 32-bit build
  tmux                # the console's terminal test
  binutils            # nm and readelf, used by the library checks
  llvm-14             # llvm-symbolizer: function, file and line in sanitizer reports
  libboost-dev        # Boost.Beast and Asio (header only) for the browser console's server
  chromium            # the browser the browser tests drive
  nodejs              # runs the browser tests (playwright-core from npm)
  npm                 # installs playwright-core from the lockfile
)

# Packages whose program may come from elsewhere (Node.js from its own packages brings
# its own npm): the program on PATH is enough.
declare -A provided_by=([nodejs]=node [npm]=npm)

# A package installed for two architectures (libreadline-dev and libreadline-dev:i386)
# has one status line for each.
installed() {
  if [[ -n ${provided_by[$1]:-} ]] && command -v "${provided_by[$1]}" >/dev/null; then
    return 0
  fi
  dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null | grep -qx "install ok installed"
}

# Packages named with an architecture need that architecture enabled in dpkg first.
foreign_architectures=()
for package in "${packages[@]}"; do
  if [[ $package == *:* ]]; then
    architecture=${package#*:}
    if ! dpkg --print-foreign-architectures | grep -qx "$architecture" &&
       [[ $architecture != "$(dpkg --print-architecture)" ]]; then
      foreign_architectures+=("$architecture")
    fi
  fi
done

missing=()
for package in "${packages[@]}"; do
  installed "$package" || missing+=("$package")
done
if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

install_line="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
for architecture in "${foreign_architectures[@]}"; do
  install_line="dpkg --add-architecture $architecture && $install_line"
done
if [[ $(id -u) -ne 0 ]]; then
  echo "Missing packages: ${missing[*]}. Install them as root with:" >&2
  echo "$install_line" >&2
  exit 1
fi
echo "Installing missing packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
for architecture in "${foreign_architectures[@]}"; do
  dpkg --add-architecture "$architecture"
done
apt-get update
apt-get install -y --no-install-recommends "${missing[@]}"
