#!/usr/bin/env bash
# Cross-compiles the Qt-free Windows half of the runner with mingw-w64 into build/windows/ and,
# where Wine is installed, runs its test program under Wine on a virtual display.
# Prints how long the build and the run took.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/windows"
werror=OFF
if [[ "${CI:-}" == "true" ]]; then werror=ON; fi
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_BASEDIR="$root"

started=$(date +%s)
cmake -S "$root/tests/windows" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DVORLEK_WERROR=$werror >/dev/null
cmake --build "$build" --parallel 2
built=$(date +%s)
echo "windows cross build: $((built - started)) s"

if ! command -v wine >/dev/null; then
  echo "wine not installed: the Windows tests were compiled, not run."
  exit 0
fi
# A prefix of our own, made once and kept with the build.
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
status=0
xvfb-run -a -s "-screen 0 2560x1600x24" wine "$build/runner_windows_test.exe" || status=$?
# The prefix's server would linger holding our output open.
wineserver -k 2>/dev/null || true
echo "windows tests under wine: $(($(date +%s) - built)) s"
exit $status
