#!/usr/bin/env bash
# The run command: installs what is missing, builds orva-host and the Studio C panel
# component in build/native, and runs the host from the repository root, so that its
# default panel folder "panels" and configuration folder "config" are the checked-in
# ones. Arguments go to orva-host unchanged, e.g.
#   bash scripts/run.sh --virtual-time --script my.scenario
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh
cmake -S . -B build/native -G Ninja -DCMAKE_CXX_COMPILER=g++ >/dev/null
cmake --build build/native --target orva-host studio_c_panel
exec build/native/host/orva-host "$@"
