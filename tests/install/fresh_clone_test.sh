#!/usr/bin/env bash
# A newcomer's first steps on a clone of the tree (its committed state): the README's
# run command with --version, `cmake --install` of what that built, and the installed
# programs' --version, each expected to print "<program> <release>". Everything lives
# in a temporary folder that is removed on every way out.
#   fresh_clone_test.sh SOURCE_TREE RELEASE
set -euo pipefail
source_tree=$1
release=$2

work=$(mktemp -d "${TMPDIR:-/tmp}/orva-fresh-clone.XXXXXX")
trap 'rm -rf "$work"' EXIT

git clone --quiet "$source_tree" "$work/clone"
cd "$work/clone"

expect_version() {
  local program=$1 printed=$2
  if [[ $printed != "$program $release" ]]; then
    echo "$program --version printed '$printed', not '$program $release'" >&2
    exit 1
  fi
}

# The README's run command, as a newcomer types it.
printed=$(bash scripts/run.sh --version 2>"$work/run.err") || {
  cat "$work/run.err" >&2
  echo "bash scripts/run.sh --version failed" >&2
  exit 1
}
expect_version orva-host "$printed"

cmake --install build/native --prefix "$work/prefix" >"$work/install.log" 2>&1 || {
  cat "$work/install.log" >&2
  echo "cmake --install after the run command failed" >&2
  exit 1
}
expect_version orva-host "$("$work/prefix/bin/orva-host" --version)"
expect_version orva-validate "$("$work/prefix/bin/orva-validate" --version)"
echo "run.sh, install and both installed programs give release $release"
