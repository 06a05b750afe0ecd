#!/usr/bin/env bash
# Runs the operator console's end-to-end tests (console-e2e.mjs) for CTest, or takes the
# console's screenshots with --screens DIR.
#   run-e2e.sh SERVER_BIN WORK_DIR [--screens DIR]
# WORK_DIR receives the test script and its node_modules (npm ci from the committed lockfile,
# run again only when the lockfile changes, so later runs need no network). Exits 77 (CTest's
# skip) only when Node.js or Chromium is not installed; Chromium is found through
# PELLORA_CHROMIUM or on PATH.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
server=$1
work=$2
shift 2

node=$(command -v node || true)
npm=$(command -v npm || true)
chromium=${PELLORA_CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}
if [ -z "$node" ] || [ -z "$npm" ]; then
  echo "SKIPPED: Node.js and npm are not installed (scripts/setup installs them); the console tests need them."
  exit 77
fi
if [ -z "$chromium" ] || [ ! -x "$chromium" ]; then
  echo "SKIPPED: Chromium is not installed (scripts/setup installs Debian's chromium; or set PELLORA_CHROMIUM)."
  exit 77
fi

mkdir -p "$work"
cp "$here/package.json" "$here/package-lock.json" "$here/console-e2e.mjs" "$work/"
stamp="$work/node_modules/.installed-lock.json"
if ! cmp -s "$here/package-lock.json" "$stamp"; then
  (cd "$work" && "$npm" ci --prefer-offline --no-audit --no-fund --loglevel=error)
  cp "$here/package-lock.json" "$stamp"
fi
exec "$node" --test-reporter=tap "$work/console-e2e.mjs" --server "$server" --chromium "$chromium" "$@"
