#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the installed orva-host from /:
# it must load the installed component and show the installed panels (no path of the
# source or build tree in its traffic), and tear down with status 0.
#   install_test.sh BUILD_FOLDER
set -uo pipefail
build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/orva-install-test.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
output=$(cd / && printf 'press 20 Page_3\nshow 3\n' | "$prefix/bin/orva-host" --virtual-time --workstation 3 2>&1)
status=$?
failures=0
check() {
  grep -qF -- "$1" <<<"$output" || { echo "FAIL: no '$1' in the installed copy's output"; failures=$((failures + 1)); }
}
[[ $status -eq 0 ]] || { echo "FAIL: exit status $status"; failures=$((failures + 1)); }
check "comp>host PS '3' '$prefix/share/orva-host/panels/HouseLights.orva_ui'"
check "Workstation 3 - Studio C Production desk"
check "comp>host AS"
if grep -q "host: " <<<"$output"; then
  echo "FAIL: diagnostics:"; grep "host: " <<<"$output"; failures=$((failures + 1))
fi
[[ $failures -eq 0 ]] && echo "the installed copy ran from /"
exit $((failures > 0))
