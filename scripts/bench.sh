#!/usr/bin/env bash
# Runs the scale benchmarks at each size given (default 10000 100000 1000000 transactions) and
# prints, per size, every figure beside its floor, the ratio, the peak memory and the verdict of
# its goal. Profiles are generated once and cached in ${TMPDIR:-/tmp}/vorlek-bench.
# Usage: scripts/bench.sh [ROWS...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sizes=("$@")
if [[ ${#sizes[@]} -eq 0 ]]; then sizes=(10000 100000 1000000); fi
cmake --build "$root/build" --parallel 2 --target bench_scale >/dev/null
for rows in "${sizes[@]}"; do
  # The machine's load beside each size: times from a loaded machine compare only as ratios.
  echo "load: $(uptime)"
  # Each size in its own process, so that one size's memory does not count for the next.
  QT_QPA_PLATFORM=offscreen "$root/build/bin/bench_scale" --rows="$rows" --benchmark_counters_tabular=true
done
