#!/usr/bin/env bash
# Configures and builds Vorlek into build/ (executables in build/bin, the library in build/bin/data).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
werror=OFF
if [[ "${CI:-}" == "true" ]]; then werror=ON; fi
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# Paths relative to the checkout, so other clones and worktrees share the cache.
export CCACHE_BASEDIR="$root"
# -O1 without debug information: most of the build time is template instantiation, and -O2 with
# debug information costs twice as long for tests that do not need it. SQLite and the data path
# (vorlek_hot_path in cmake/VorlekWarnings.cmake) keep -O2.
# Clang, not GCC 12: GCC 12 destroys some temporaries of a co_await expression twice (braced
# aggregates, closures passed on), which corrupts memory in coroutine code.
export CC=clang CXX=clang++
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DVORLEK_WERROR=$werror >/dev/null
cmake --build "$build" --parallel "$(nproc)"
