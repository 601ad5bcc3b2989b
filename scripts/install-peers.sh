#!/usr/bin/env bash
# Installs the npm Ember+ libraries that the codec's cross-checks run against
# (tests/ember/peers), exactly as its committed package-lock.json pins them, with
# `npm ci`. Runs npm only when the lockfile changed since the last install, so a second
# run needs no network. Without node it installs nothing and says so: the cross-checks
# then report themselves skipped. Exit status 0 means the peers are there (or node is
# absent).
set -euo pipefail

folder=$(cd "$(dirname "${BASH_SOURCE[0]}")/../tests/ember/peers" && pwd)
stamp=$folder/node_modules/.installed-package-lock.json

if ! command -v node >/dev/null; then
  echo "node not found: the Ember+ peer cross-checks will be skipped" >&2
  exit 0
fi
if ! command -v npm >/dev/null; then
  echo "npm not found: it is needed to install the Ember+ test peers in $folder" >&2
  exit 1
fi
if [[ -f $stamp ]] && cmp -s "$stamp" "$folder/package-lock.json"; then
  exit 0
fi
echo "Installing the Ember+ test peers (npm ci in $folder)"
(cd "$folder" && npm ci --no-audit --no-fund)
cp "$folder/package-lock.json" "$stamp"
