#!/usr/bin/env bash
# The run command: installs what is missing, builds in build/native what
# `cmake --install build/native` needs (orva-host, the Studio C panel component,
# orva-validate and the framework's libraries), and runs the host in the folder it was called from, so
# that relative paths are the caller's. The host finds its component, panels and
# configuration beside itself. Nothing of the build reaches standard output, so that
# it is the trace alone. Arguments go to orva-host unchanged, e.g.
#   bash scripts/run.sh --virtual-time --script my.scenario > trace.txt
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

bash "$root/scripts/install-deps.sh" >&2
# The build's lines go to a log, shown only when the build fails, so that the first
# screen is the console's.
build=$root/build/native
mkdir -p "$build"
log=$build/run-build.log
echo "run.sh: building orva-host in $build (the first build takes a few minutes)" >&2
if ! { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=g++ &&
  cmake --build "$build" --target orva_installable; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "run.sh: the build failed (its log: $log)" >&2
  exit 2
fi
exec "$build/app/orva-host/orva-host" "$@"
