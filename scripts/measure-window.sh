#!/usr/bin/env bash
# Measures the real window as a person meets it. A profile of ROWS generated transactions
# (vorlek-dev generate --profile) lives in a private home with its own data folder and keyring,
# cached in ${TMPDIR:-/tmp}/vorlek-window/rows-ROWS; the program runs under Xvfb and the PIN is
# typed with xdotool. Prints the time from the last PIN digit until the program is idle (no CPU
# time used for a second), its resident memory then, and writes a screenshot of the dashboard
# beside the profile. With PERF=1 the unlock is recorded by perf (perf.data beside it), at
# PERF_FREQ samples a second (999; less for the largest profiles). With WALK=1 it then goes on as
# a person does, each step timed to idle with its screenshot: Lançamentos, the search opened and
# "Fatura" typed key by key, "Todo o período" applied, Início, and one expense saved through
# "Novo lançamento" (which stays in the cached profile). The clicks are at the places of the
# 1280x800 screen.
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
  if [[ "${WALK:-}" == 1 ]]; then
    # One step as a person takes it: the input, then the time until the program is idle, with a
    # screenshot of where it landed.
    step() {
      local name=$1; shift
      local begin
      begin=$(date +%s%N)
      "$@"
      local done
      done=$(until_idle)
      xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$out/$name.png"
      printf '%s -> idle: %d ms (screenshot %s)\n' "$name" $(( (done - begin) / 1000000 )) "$out/$name.png"
    }
    step lancamentos xdotool mousemove 116 244 click 1
    step search-open xdotool mousemove 1173 42 click 1
    for key in F a t u r a; do
      step "search-$key" xdotool type "$key"
    done
    step filter-open xdotool mousemove 1217 42 click 1
    xdotool mousemove 843 163 click 1
    step todo-o-periodo xdotool mousemove 770 625 click 1
    step inicio xdotool mousemove 116 188 click 1
    step new-entry xdotool mousemove 116 111 click 1
    xdotool type --delay 60 1234
    xdotool key Tab
    xdotool type --delay 60 Padaria
    xdotool key Tab Down
    # Down to "Salvar".
    xdotool mousemove 640 500 click 5 click 5 click 5 click 5 click 5
    sleep 0.5
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$out/new-entry-filled.png"
    step save xdotool mousemove 642 656 click 1
  fi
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
