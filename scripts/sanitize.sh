#!/usr/bin/env bash
# Installs what is missing, builds Vorlek and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/, and runs every test under them. Any finding fails
# its test. Arguments go to ctest (for example -R settings); without any, vorlek-dev screenshots
# runs under them too. Prints how long each part took. VORLEK_JOBS caps the build's and the
# tests' parallelism on a shared machine (all cores otherwise).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-asan"
werror=OFF
if [[ "${CI:-}" == "true" ]]; then werror=ON; fi
jobs="${VORLEK_JOBS:-$(nproc)}"

"$root/scripts/install-deps.sh"

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# Paths relative to the checkout, so other clones and worktrees share the cache.
export CCACHE_BASEDIR="$root"
export CC=clang CXX=clang++
# SQLite is instrumented too: the app hands it buffers. Line tables only, so reports name the
# line at little cost. The optimisation levels are those of scripts/build.sh. Without the
# function check: clang 14 cannot place its data before a coroutine's split-off parts ("Cannot
# represent a difference across sections").
sanitize="-fsanitize=address,undefined -fno-sanitize=function -fno-sanitize-recover=undefined"
sanitize+=" -fno-omit-frame-pointer -gline-tables-only"

started=$(date +%s)
# Every test runs several times slower, so each group may take four times as long as in build/.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS="$sanitize" -DCMAKE_C_FLAGS="$sanitize" \
  -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DVORLEK_BUILD_BENCH=OFF -DVORLEK_WERROR=$werror -DVORLEK_TEST_TIMEOUT=2400 >/dev/null
cmake --build "$build" --parallel "$jobs"
built=$(date +%s)
echo "sanitizer build: $((built - started)) s"

# A finding aborts the test program, so ctest reports it as failed with the report in its output.
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0"
cd "$build"
status=0
# windows_cross builds with mingw-w64, which these sanitizers do not instrument, into build/;
# the ordinary suite runs it.
ctest --output-on-failure --parallel "$jobs" --exclude-regex '^windows_cross$' "$@" || status=$?
tested=$(date +%s)
echo "tests under the sanitizers: $((tested - built)) s"

# A whole run also renders every screen of vorlek-dev screenshots over its filled profile.
if (($# == 0)); then
  rm -rf "$build/screenshots"
  if ! TZ=America/Sao_Paulo LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen \
       "$build/bin/vorlek-dev" screenshots --out "$build/screenshots" >"$build/screenshots.log" 2>&1; then
    tail -n 60 "$build/screenshots.log"
    echo "vorlek-dev screenshots failed under the sanitizers (whole output: $build/screenshots.log)"
    status=1
  fi
  echo "screenshots under the sanitizers: $(($(date +%s) - tested)) s"
fi
exit $status
