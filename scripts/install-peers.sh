#!/usr/bin/env bash
# Installs the npm packages the tests run against, each folder exactly as its committed
# package-lock.json pins them, with `npm ci`:
#   tests/ember/peers  the npm Ember+ libraries that the codec's cross-checks run against
#   tests/browser      playwright-core, which drives Debian's chromium in the browser tests
# Runs npm only for a folder whose lockfile changed since its last install, so a second
# run needs no network. Without node it installs nothing and says so: those tests then
# report themselves skipped. Exit status 0 means the packages are there (or node is
# absent).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

if ! command -v node >/dev/null; then
  echo "node not found: the Ember+ peer cross-checks and the browser tests will be skipped" >&2
  exit 0
fi
if ! command -v npm >/dev/null; then
  echo "npm not found: it is needed to install the test packages (tests/ember/peers, tests/browser)" >&2
  exit 1
fi
for folder in "$root/tests/ember/peers" "$root/tests/browser"; do
  stamp=$folder/node_modules/.installed-package-lock.json
  if [[ -f $stamp ]] && cmp -s "$stamp" "$folder/package-lock.json"; then
    continue
  fi
  echo "Installing the test packages of $folder (npm ci)"
  # No install scripts: nothing may download a browser or run code of its own.
  (cd "$folder" && npm ci --no-audit --no-fund --ignore-scripts)
  cp "$folder/package-lock.json" "$stamp"
done
