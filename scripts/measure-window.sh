#!/usr/bin/env bash
# Measures the real window as a person meets it. A profile of ROWS generated transactions
# (vorlek-dev generate --profile) lives in a private home with its own data folder and keyring,
# cached in ${TMPDIR:-/tmp}/vorlek-window/rows-ROWS; the program runs under Xvfb and the PIN is
# typed with xdotool. Prints the time from the last PIN digit until the program is idle (no CPU
# time used for a second), its resident memory then, and writes a screenshot of the dashboard
# beside the profile. With PERF=1 the unlock is recorded by perf (perf.data beside it), at
# PERF_FREQ samples a second (999; less for the largest profiles).
# Usage: scripts/measure-window.sh ROWS
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
script="$root/scripts/measure-window.sh"
pin=402918

# Within the display: start the program, unlock it and watch it until it is idle.
if [[ "${1:-}" == --in-display ]]; then
  out=$2
  "$root/build/bin/vorlek" >"$out/vorlek.log" 2>&1 &
  app=$!
  trap 'kill "$app" 2>/dev/null || true' EXIT
  window=$(xdotool search --sync --onlyvisible --name '^Vorlek$' | head -1)
  cpu() { awk '{print $14 + $15}' "/proc/$app/stat"; }
  # Until no CPU time is used for a second; prints the instant (ns) of the last use.
  until_idle() {
    local last used now since
    last=$(cpu); since=$(date +%s%N)
    while true; do
      sleep 0.02
      used=$(cpu); now=$(date +%s%N)
      if [[ "$used" != "$last" ]]; then last=$used; since=$now; fi
      if (( now - since > 1000000000 )); then echo "$since"; return; fi
    done
  }
  until_idle >/dev/null
  xdotool mousemove --window "$window" 640 400
  xdotool windowfocus "$window" 2>/dev/null || true
  xdotool type --delay 120 "${pin:0:5}"
  until_idle >/dev/null
  if [[ "${PERF:-}" == 1 ]]; then
    perf record -F "${PERF_FREQ:-999}" --call-graph dwarf,16384 -o "$out/perf.data" -p "$app" >"$out/perf.log" 2>&1 &
    recorder=$!
    sleep 1
  fi
  start=$(date +%s%N)
  busy=$(cpu)
  xdotool type "${pin:5:1}"
  idle=$(until_idle)
  busy=$(( $(cpu) - busy ))
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$app/status")
  if [[ -n "${recorder:-}" ]]; then kill -INT "$recorder"; wait "$recorder" || true; fi
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$out/dashboard.png"
  # CPU time of every thread, in clock ticks: beside the wall time, what the load took away.
  printf 'last PIN digit -> idle: %d ms (CPU time of all threads: %d ms)\nresident memory on the dashboard: %d MB\nscreenshot: %s\n' \
    $(( (idle - start) / 1000000 )) $(( busy * 1000 / $(getconf CLK_TCK) )) $(( rss / 1024 )) "$out/dashboard.png"
  exit 0
fi

# Within the private session: the keyring, the profile once, then the display.
if [[ "${1:-}" == --in-session ]]; then
  rows=$2
  eval "$(printf 'vorlek-window' | gnome-keyring-daemon --unlock --components=secrets)"
  export GNOME_KEYRING_CONTROL
  for _ in $(seq 50); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true" && break
    sleep 0.1
  done
  if [[ ! -s "$HOME/profile.json" ]]; then
    nice "$root/build/bin/vorlek-dev" generate --profile "Medição" --pin "$pin" --transactions "$rows" \
      --seed 1 --today "$(date +%F)" >"$HOME/profile.json.part"
    mv "$HOME/profile.json.part" "$HOME/profile.json"
  fi
  exec xvfb-run -a -s '-screen 0 1280x800x24' "$script" --in-display "$HOME"
fi

rows=${1:?usage: scripts/measure-window.sh ROWS}
for tool in xvfb-run xdotool xwd xwdtopnm pnmtopng dbus-run-session gnome-keyring-daemon; do
  command -v "$tool" >/dev/null || { echo "measure-window: $tool is needed (scripts/install-deps.sh)" >&2; exit 1; }
done
home="${TMPDIR:-/tmp}/vorlek-window/rows-$rows"
mkdir -p "$home/run" "$home/.local/share"
chmod 700 "$home/run"
# Nothing of the user's own data folder, keyring or session is touched.
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/run" XDG_CONFIG_HOME="$home/.config"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
exec dbus-run-session -- "$script" --in-session "$rows"
