#!/usr/bin/env bash
# The browser test: dist/web/ (from `make web`) served on 127.0.0.1 and driven in
# a headless Chromium. Screenshots and frame-time figures land in build/web-test/.
# The exit code is the test's.
#
#   test-web.sh              check what the test needs, npm ci when due, run it
#   test-web.sh --prepare    only the check and the npm ci (scripts/install-deps.sh web-test)
#   test-web.sh --check      only report what is there and what is missing
#
# This is the one place that decides what the test runs on: Node.js 20 or newer
# with npm, and the browser ($CHROMIUM, else chromium, chromium-browser,
# google-chrome or google-chrome-stable on PATH), handed to the test in CHROMIUM.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=run
case "${1:-}" in
  "") ;;
  --prepare) mode=prepare ;;
  --check) mode=check ;;
  *) echo "usage: test-web.sh [--prepare|--check]" >&2; exit 2 ;;
esac

problems=()
need_node_help=0

if ! command -v node >/dev/null 2>&1; then
  problems+=("Node.js is missing (node is not on PATH)")
  need_node_help=1
else
  node_version="$(node -p process.versions.node)"
  if [ "${node_version%%.*}" -lt 20 ]; then
    problems+=("Node.js $node_version ($(command -v node)) is too old: the test needs 20 or newer")
    need_node_help=1
  fi
fi
if ! command -v npm >/dev/null 2>&1; then
  problems+=("npm is missing (npm is not on PATH)")
  need_node_help=1
fi

browser=""
if [ -n "${CHROMIUM:-}" ]; then
  if browser="$(command -v "$CHROMIUM")" && [ -x "$browser" ]; then
    :
  else
    browser=""
    problems+=("CHROMIUM=$CHROMIUM is not an executable")
  fi
else
  for name in chromium chromium-browser google-chrome google-chrome-stable; do
    if browser="$(command -v "$name")"; then
      break
    fi
    browser=""
  done
  [ -n "$browser" ] || problems+=("no browser: none of chromium, chromium-browser, google-chrome, google-chrome-stable is on PATH and CHROMIUM is not set")
fi

# The test's npm packages (the browser driver and Lighthouse, pinned in the lock file) are
# installed again only when the lock file differs from the one node_modules was
# installed from, so a machine without the npm registry keeps a working copy.
lock=tests/web/package-lock.json
stamp=tests/web/node_modules/.tilerise-lock-hash
lock_hash="$(sha256sum "$lock" | cut -d' ' -f1)"
modules_current=0
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$lock_hash" ]; then
  modules_current=1
fi

if [ "$mode" = check ]; then
  echo "web-test: node $(command -v node >/dev/null 2>&1 && node --version || echo missing)," \
    "npm $(command -v npm >/dev/null 2>&1 && npm --version || echo missing)," \
    "browser ${browser:-missing}," \
    "tests/web/node_modules $([ "$modules_current" -eq 1 ] && echo "matches the lock file" || echo "needs npm ci")"
fi

if [ ${#problems[@]} -ne 0 ]; then
  {
    echo "test-web: the browser test cannot run:"
    for p in "${problems[@]}"; do echo "  - $p"; done
    if [ "$need_node_help" -eq 1 ]; then
      cat <<'EOF'
  Node.js 20 or newer with npm (Debian 12 and Ubuntu 24.04 ship 18), by one of:
    - NodeSource's nodejs package, npm included (https://github.com/nodesource/distributions),
      then: apt-get install nodejs
    - nvm, no root needed (https://github.com/nvm-sh/nvm): nvm install 20, in the shell that runs make
    - a release that ships it (Debian 13 or newer): apt-get install nodejs npm
EOF
    fi
    if [ -z "$browser" ]; then
      cat <<'EOF'
  A Chromium browser: on Debian apt-get install chromium; on Ubuntu snap install chromium
  (/snap/bin must be on PATH); or CHROMIUM=/path/to/the/browser make web-test
EOF
    fi
  } >&2
  exit 1
fi
[ "$mode" != check ] || exit 0

if [ "$modules_current" -eq 0 ]; then
  echo "test-web: npm ci in tests/web"
  npm ci --prefix tests/web --no-audit --no-fund
  echo "$lock_hash" >"$stamp"
fi
[ "$mode" != prepare ] || exit 0

if [ ! -f dist/web/index.html ]; then
  echo "test-web: no dist/web/index.html; run 'make web' first" >&2
  exit 2
fi

mkdir -p build/web-test
export CHROMIUM="$browser"
exec node --test tests/web/web.test.mjs
