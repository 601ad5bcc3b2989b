#!/usr/bin/env bash
# The run command: installs what is missing, builds orva-host and the Studio C panel
# component in build/native, and runs the host in the folder it was called from, so
# that relative paths are the caller's. The host finds its component, panels and
# configuration beside itself. Build output goes to standard error, so that standard
# output is the trace alone. Arguments go to orva-host unchanged, e.g.
#   bash scripts/run.sh --virtual-time --script my.scenario > trace.txt
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

{
  bash "$root/scripts/install-deps.sh"
  cmake -S "$root" -B "$root/build/native" -G Ninja -DCMAKE_CXX_COMPILER=g++ >/dev/null
  cmake --build "$root/build/native" --target orva-host studio_c_panel
} >&2
exec "$root/build/native/app/orva-host/orva-host" "$@"
