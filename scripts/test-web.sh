#!/usr/bin/env bash
# The browser test: dist/web/ (from `make web`) served on 127.0.0.1 and driven in
# Debian's chromium. Screenshots and frame-time figures land in build/web-test/.
# The exit code is the test's.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ ! -f dist/web/index.html ]; then
  echo "test-web: no dist/web/index.html; run 'make web' first" >&2
  exit 2
fi

# Install the pinned test dependencies when missing, or when the lock file is
# newer than what was installed from it.
stamp=tests/web/node_modules/.package-lock.json
if [ ! -f "$stamp" ] || [ tests/web/package-lock.json -nt "$stamp" ]; then
  npm ci --prefix tests/web --no-audit --no-fund
fi

mkdir -p build/web-test
exec node --test tests/web/web.test.mjs
