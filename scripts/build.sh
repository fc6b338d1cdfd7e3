#!/usr/bin/env bash
# Configures and builds Vorlek into build/ (executables in build/bin, the library in build/bin/data).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
werror=OFF
if [[ "${CI:-}" == "true" ]]; then werror=ON; fi
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLEK_WERROR=$werror >/dev/null
cmake --build "$build" --parallel "$(nproc)"
