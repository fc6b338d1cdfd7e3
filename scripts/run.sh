#!/usr/bin/env bash
# Installs what is missing, builds, and starts Vorlek.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
if [[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "No display found: starting under xvfb-run." >&2
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$root/build/bin/vorlek" "$@"
fi
exec "$root/build/bin/vorlek" "$@"
