#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages one kind of work needs, and nothing more:
# playing the desktop game should not pull a WebAssembly toolchain and a browser.
#
#   install-deps.sh [--print] [TARGET...]     (no TARGET: test)
#
# TARGET is one of:
#   run       the desktop game (make run, make sim)
#   test      run's set, the window tests' virtual display and the test tools (make test)
#   bench     the benchmarks (make bench)
#   soak      the sanitizer build of the headless driver (make soak)
#   fuzz      clang and its fuzzer runtime (make fuzz)
#   web       the WebAssembly build and its packaging step (make web)
#   web-test  web's set, a browser, Node.js 20+ with npm, the test's npm package (make web-test)
#   package   the desktop build and the tools that make and check the .deb
#   format    clang-format and clang-tidy (make format, format-check, tidy)
#   all       every set above
#
# A package already installed is not asked for, so running it again only checks.
# --print (or --dry-run) lists what each target is missing and installs nothing.
#
# Two variables let the script be tried on a machine that already has
# everything: TILERISE_DPKG_ADMINDIR reads another dpkg database (a folder with
# an empty `status` file makes every package look missing), TILERISE_OS_RELEASE
# another os-release file (to see the Ubuntu names on Debian).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

usage() {
  sed -n '/^#   install-deps.sh/,/^#   all /s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"
}

print_only=0
targets=()
for arg in "$@"; do
  case "$arg" in
    --print | --dry-run) print_only=1 ;;
    -h | --help) usage; exit 0 ;;
    run | test | bench | soak | fuzz | web | web-test | package | format | all) targets+=("$arg") ;;
    *) echo "install-deps: unknown target '$arg'" >&2; usage >&2; exit 2 ;;
  esac
done
[ ${#targets[@]} -ne 0 ] || targets=(test)
if [ " ${targets[*]} " = " all " ]; then
  targets=(run test bench soak fuzz web web-test package format)
fi

# --- Which release: the few names that differ ---------------------------------
os_release="${TILERISE_OS_RELEASE:-/etc/os-release}"
os_id="" os_like="" os_version=""
if [ -r "$os_release" ]; then
  # shellcheck disable=SC1090  # the file is the system's own description
  eval "$(. "$os_release"; printf 'os_id=%q os_like=%q os_version=%q\n' "${ID:-}" "${ID_LIKE:-}" "${VERSION_ID:-}")"
fi
ubuntu_family=0
case " $os_id $os_like " in *" ubuntu "*) ubuntu_family=1 ;; esac

# Every other name below exists on both Debian 12 and Ubuntu 24.04 (on Ubuntu
# most live in the universe component). What differs:
# - clang's sanitizer and fuzzer runtime is versioned with clang: Debian 12's
#   clang is 14, Ubuntu 24.04's is 18; elsewhere the unversioned package that
#   follows the default clang.
# - chromium is a deb on Debian; on Ubuntu the deb only installs the snap, so it
#   is not asked for there and the browser test looks for one on PATH or in
#   $CHROMIUM (snap install chromium puts /snap/bin/chromium on PATH).
case "$os_id:$os_version" in
  debian:12) clang_rt=libclang-rt-14-dev ;;
  ubuntu:24.04) clang_rt=libclang-rt-18-dev ;;
  *) clang_rt=libclang-rt-dev ;;
esac
if [ "$ubuntu_family" -eq 1 ]; then
  browser_pkg=()
else
  browser_pkg=(chromium)
fi

# --- The sets --------------------------------------------------------------------
# Every native build: the compiler, the build tools and the libraries of the runtime.
core=(build-essential g++ cmake ninja-build pkg-config python3
  nlohmann-json3-dev libglm-dev libcli11-dev libcurl4-openssl-dev zlib1g-dev)
# The debug and release presets configure the tests and the benchmarks with the
# game, and CMake stops when their libraries are absent; `make run` builds the
# game alone (preset app) and needs none of them.
configure=(libgtest-dev libgmock-dev googletest libbenchmark-dev libsdl2-image-dev python3)
desktop=(libsdl2-dev libsdl2-ttf-dev)
# The browser build: emscripten (it finds acorn through NODE_PATH), its optimiser,
# the header-only libraries it borrows from the host, the packaging step's
# python modules (font subset, brotli sizes) and wabt (wasm-objdump, for what
# the module carries: docs/PERFORMANCE.md).
web=(cmake ninja-build nlohmann-json3-dev libglm-dev
  emscripten node-acorn binaryen wabt python3 python3-fonttools python3-brotli)

packages_for() {
  case "$1" in
    run) echo "${core[*]} ${desktop[*]}" ;;
    bench) echo "${core[*]} ${desktop[*]} ${configure[*]}" ;;
    # The window tests run the game under xvfb-run; the HTTPS client's test makes
    # its certificate with openssl; the contact sheet scales its pictures with PIL.
    test) echo "$(packages_for bench) xvfb xauth openssl python3-pil" ;;
    soak) echo "${core[*]}" ;;
    fuzz) echo "${core[*]} clang $clang_rt" ;;
    web) echo "${web[*]}" ;;
    web-test) echo "${web[*]} ${browser_pkg[*]:-} $(node_packages)" ;;
    package) echo "$(packages_for bench) dpkg-dev desktop-file-utils appstream file" ;;
    format) echo "clang-format clang-tidy" ;;
  esac
}

# Node.js 20+ comes from apt only where the release ships it (not Debian 12 nor
# Ubuntu 24.04, whose 18 is too old); otherwise scripts/test-web.sh says where to
# get it (or from a NodeSource apt source, when one is set up). A node already on
# PATH (NodeSource's, nvm's) is left alone.
node_packages() {
  if command -v node >/dev/null 2>&1 &&
    [ "$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0)" -ge 20 ]; then
    return
  fi
  local candidate
  candidate="$(apt-cache policy nodejs 2>/dev/null | sed -n 's/^ *Candidate: *//p')"
  candidate="${candidate#*:}"
  case "$candidate" in "" | "(none)") return ;; esac
  [ "${candidate%%.*}" -ge 20 ] 2>/dev/null || return
  case "$candidate" in
    # NodeSource's nodejs carries npm and conflicts with the separate package.
    *nodesource*) echo nodejs ;;
    *) echo nodejs npm ;;
  esac
}

# What a target lacks, each name once (one dpkg-query for the whole set).
missing_for() {
  local admindir=() wanted=() installed p
  [ -z "${TILERISE_DPKG_ADMINDIR:-}" ] || admindir=(--admindir="$TILERISE_DPKG_ADMINDIR")
  for p in $(packages_for "$1"); do
    case " ${wanted[*]:-} " in *" $p "*) ;; *) wanted+=("$p") ;; esac
  done
  installed=" $(dpkg-query "${admindir[@]}" -W -f='${Package} ${Status}\n' "${wanted[@]}" 2>/dev/null |
    sed -n 's/ install ok installed$//p' | tr '\n' ' ' || true) "
  for p in "${wanted[@]}"; do
    case "$installed" in *" $p "*) ;; *) printf '%s\n' "$p" ;; esac
  done
}

missing=()
for t in "${targets[@]}"; do
  mapfile -t lack < <(missing_for "$t")
  if [ "$print_only" -eq 1 ]; then
    if [ ${#lack[@]} -eq 0 ]; then
      echo "$t: nothing missing"
    else
      echo "$t: missing ${lack[*]}"
    fi
  fi
  for p in "${lack[@]}"; do
    case " ${missing[*]:-} " in *" $p "*) ;; *) missing+=("$p") ;; esac
  done
done

if [ "$print_only" -eq 1 ]; then
  if [ ${#missing[@]} -ne 0 ]; then
    echo "to install: apt-get install --no-install-recommends ${missing[*]}"
  fi
  for t in "${targets[@]}"; do
    if [ "$t" = web-test ]; then
      bash "$root/scripts/test-web.sh" --check || true
    fi
  done
  exit 0
fi

# --- Installing ----------------------------------------------------------------
# $1: why nothing was installed; $2: what to do with the line below.
by_hand() {
  echo "install-deps: $1; ${2:-run this as root, then the command again}:" >&2
  echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
  if [ "$ubuntu_family" -eq 1 ]; then
    echo "  (on Ubuntu several of these are in universe: add-apt-repository universe)" >&2
  fi
}

if [ ${#missing[@]} -ne 0 ]; then
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      by_hand "missing ${missing[*]}, not root and no sudo"
      exit 1
    fi
    # Without a terminal sudo cannot ask for a password: only go on when it needs none.
    if ! sudo -n true 2>/dev/null && [ ! -t 0 ]; then
      by_hand "missing ${missing[*]}, not root and sudo needs a password but there is no terminal"
      exit 1
    fi
    sudo=(sudo)
  fi
  echo "install-deps: installing ${missing[*]}"
  if ! "${sudo[@]}" apt-get update -qq ||
    ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
    by_hand "apt-get could not install ${missing[*]} (its message is above)" "the command, to retry by hand as root"
    exit 1
  fi
fi

# The browser test also needs Node.js 20+, npm, a browser and its npm package:
# scripts/test-web.sh checks them (the one place that knows where to find them)
# and runs npm ci when tests/web/node_modules does not match the lock file.
for t in "${targets[@]}"; do
  if [ "$t" = web-test ]; then
    bash "$root/scripts/test-web.sh" --prepare
  fi
done
