#!/usr/bin/env bash
# Walks the shipped Windows program under Wine as a person's first days with it, on the X
# display it is given (scripts/windows-build.sh --program runs it inside xvfb-run): the
# onboarding creates a profile, the program is closed and started again, the PIN unlocks the
# profile whose key DPAPI sealed, and a backup is exported and imported again through the
# system's file dialogs. Every step leaves a screenshot in OUT; the walk stops at the first step
# whose outcome is not seen.
# Usage: scripts/windows-program-walk.sh PROGRAM_FOLDER OUT
set -euo pipefail
folder=$1
out=$2
pin=402918
password=senha-do-backup-7
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log

export WINEPREFIX="$out/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WINEPATH
# A first run: no profile, no sealed store.
rm -rf "$WINEPREFIX"
wineboot --init >/dev/null 2>&1
wineserver -w

step() { echo "[$(date +%H:%M:%S)] $*"; }
fail() {
  step "FAILED: $*"
  shot failure
  wineserver -k 2>/dev/null || true
  exit 1
}

window=""
# The program's window: its client area is the window Wine maps for it.
shot() {
  local geometry x y
  geometry=$(xdotool getwindowgeometry --shell "$window" 2>/dev/null || true)
  x=$(sed -n 's/^X=//p' <<<"$geometry")
  y=$(sed -n 's/^Y=//p' <<<"$geometry")
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmcut "${x:-0}" "${y:-0}" 1280 720 | pnmtopng >"$out/$1.png"
}
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep "${3:-1}"; }
typed() { xdotool type --delay 80 "$1"; }

start_program() {
  local run=$1
  (cd "$folder" && exec wine vorlek.exe >"$out/vorlek-$run.log" 2>&1) &
  window=""
  for _ in $(seq 1 90); do
    window=$(xdotool search --onlyvisible --name '^Vorlek$' 2>/dev/null | head -n1 || true)
    [[ -n "$window" ]] && break
    sleep 1
  done
  [[ -n "$window" ]] || fail "no window titled Vorlek appeared"
  local size
  size=$(xdotool getwindowgeometry "$window" | awk '/Geometry:/ { print $2 }')
  step "window \"$(xdotool getwindowname "$window")\", $size"
  [[ "$size" == 1280x720 ]] || fail "the window is $size, not 1280x720"
  # The first frame of the app inside the engine's window.
  sleep 8
}

# Closes the window as a person does, and waits for the program to end.
close_program() {
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool key --window "$window" alt+F4
  for _ in $(seq 1 30); do
    xdotool search --onlyvisible --name '^Vorlek$' >/dev/null 2>&1 || break
    sleep 1
  done
  wineserver -w
}

# The profile's folder in the prefix's roaming application data.
store_file() {
  find "$WINEPREFIX/drive_c/users" -path '*AppData/Roaming*' -name protected_store.bin 2>/dev/null | head -n1
}

step "first start"
start_program first
shot 01-welcome
click 640 527 1.5                # Começar
shot 02-profile-name
typed "Casa no Wine"
xdotool key Return
sleep 1.5
typed "$pin"
sleep 1.5
shot 03-pin-confirm
typed "$pin"
sleep 2.5
shot 04-modules
click 640 633 1.5                # Continuar
shot 05-first-account
click 640 434 0.5                # Saldo atual
xdotool key ctrl+a
typed 123456
click 640 586 8                  # Concluir: creates the vault
shot 06-dashboard

store=$(store_file)
[[ -n "$store" ]] || fail "no protected_store.bin in the prefix's roaming application data"
# CryptProtectData's blobs begin with version 1 and the DPAPI provider's GUID.
header=$(head -c 20 "$store" | od -An -tx1 | tr -d ' \n')
step "sealed store: ${store#"$WINEPREFIX/"} ($(stat -c %s "$store") bytes, header $header)"
[[ "$header" == 01000000d08c9ddf0115d1118c7a00c04fc297eb ]] || fail "the store is not a DPAPI blob"
if grep -a -q "Casa no Wine\|$pin" "$store"; then fail "the sealed store holds readable text"; fi

step "restart"
close_program
start_program second
shot 07-lock
typed "$pin"
sleep 8
shot 08-unlocked

step "backup export"
click 87 626 2                   # Backup
shot 09-backup-page
click 600 250 1.5                # Exportar backup
typed "$password"
click 620 412 0.5                # Repita a senha
typed "$password"
click 790 490 4                  # Continuar: the save dialog
shot 10-save-dialog
backup_unix="$out/casa.fbak"
rm -f "$backup_unix"
xdotool key ctrl+a
typed "Z:${backup_unix//\//\\}"
xdotool key Return
sleep 10
shot 11-exported
[[ -s "$backup_unix" ]] || fail "no backup file was written"
step "backup: $(stat -c %s "$backup_unix") bytes"

step "backup import"
click 600 318 4                  # Importar backup: the open dialog
shot 12-open-dialog
typed "Z:${backup_unix//\//\\}"
xdotool key Return
sleep 3
shot 13-import-password
typed "$password"
xdotool key Return
sleep 4
shot 14-import-choice

step "settings"
click 110 682 2                  # Configurações
shot 16-settings

close_program
step "program logs: $out/vorlek-first.log, $out/vorlek-second.log"
