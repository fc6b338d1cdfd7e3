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

# A home of the walk's own: Wine links the prefix's Documents folder, where the save dialog
# proposes the backup, to it.
export HOME="$out/home" WINEPREFIX="$out/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WINEPATH
# A first run: no profile, no sealed store.
rm -rf "$WINEPREFIX" "$HOME"
mkdir -p "$HOME"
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
# The X window Wine maps for a top-level window without a window manager is its client area:
# the 1280x720 window less Wine's own frame (4 px borders, a 23 px caption).
client=1272x693
shot() {
  local geometry x y
  geometry=$(xdotool getwindowgeometry --shell "$window" 2>/dev/null || true)
  x=$(sed -n 's/^X=//p' <<<"$geometry")
  y=$(sed -n 's/^Y=//p' <<<"$geometry")
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmcut "${x:-0}" "${y:-0}" "${client%x*}" "${client#*x}" | pnmtopng >"$out/$1.png"
}
# Without a window manager the keyboard follows the pointer: every click leaves it over the window.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep "${3:-1}"; }
typed() { xdotool type --delay 80 "$1"; }

start_program() {
  local run=$1
  # Qt's messages go to the debugger unless told otherwise (under Wine with a WINE prefix), and
  # the walk reads them in the program's output.
  (cd "$folder" && WINEQT_FORCE_STDERR_LOGGING=1 exec wine vorlek.exe >"$out/vorlek-$run.log" 2>&1) &
  window=""
  for _ in $(seq 1 120); do
    window=$(xdotool search --onlyvisible --name '^Vorlek$' 2>/dev/null | head -n1 || true)
    [[ -n "$window" ]] && break
    sleep 1
  done
  [[ -n "$window" ]] || fail "no window titled Vorlek appeared"
  local size
  size=$(xdotool getwindowgeometry "$window" | awk '/Geometry:/ { print $2 }')
  step "window \"$(xdotool getwindowname "$window")\", client area $size"
  [[ "$size" == "$client" ]] || fail "the client area is $size, not $client"
  # The first frame of the app inside the engine's window.
  sleep 6
}

# Closes the window as a person does, and waits for the program to end.
close_program() {
  xdotool key --window "$window" alt+F4
  for _ in $(seq 1 30); do
    xdotool search --onlyvisible --name '^Vorlek$' >/dev/null 2>&1 || break
    sleep 1
  done
  wineserver -w
}

# The system's file dialog, a window of its own titled as the program asked.
dialog() {
  local found=""
  for _ in $(seq 1 20); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
    [[ -n "$found" ]] && break
    sleep 1
  done
  [[ -n "$found" ]] || fail "no dialog titled $1 appeared"
  echo "$found"
}

# The profile's folder in the prefix's roaming application data.
store_file() {
  find "$WINEPREFIX/drive_c/users" -path '*AppData/Roaming*' -name protected_store.bin 2>/dev/null | head -n1
}

step "first start"
start_program first
shot 01-welcome
click 636 513 1.5                # Começar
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
click 636 620 1.5                # Continuar
shot 05-first-account
click 636 421 0.5                # Saldo atual
xdotool key ctrl+a
typed 123456
click 636 573 10                 # Concluir: creates the vault
shot 06-dashboard

store=$(store_file)
[[ -n "$store" ]] || fail "no protected_store.bin in the prefix's roaming application data"
# A CryptProtectData blob: version 1, then Windows' DPAPI provider GUID or Wine's own marker.
header=$(head -c 20 "$store" | od -An -tx1 | tr -d ' \n')
step "sealed store: ${store#"$WINEPREFIX/"} ($(stat -c %s "$store") bytes, header $header)"
case "$header" in
  01000000d08c9ddf0115d1118c7a00c04fc297eb | 0100000057696e652043727970743332206f6b00*) ;;
  *) fail "the store is not a CryptProtectData blob" ;;
esac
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
click 596 250 1.5                # Exportar backup
typed "$password"
click 616 398 0.5                # Repita a senha
typed "$password"
click 782 476 2                  # Continuar: the save dialog
save=$(dialog "^Salvar backup\$")
xdotool mousemove --window "$save" 200 200
xdotool windowfocus "$save" 2>/dev/null || true
sleep 2
xdotool key Return              # the proposed name in Documents
sleep 8
shot 10-exported
backup=$(find "$HOME" -name '*.fbak' | head -n1)
[[ -n "$backup" && -s "$backup" ]] || fail "no backup file was written"
step "backup: ${backup#"$out/"} ($(stat -c %s "$backup") bytes)"

step "backup import"
click 596 318 2                  # Importar backup: the open dialog
open=$(dialog "^Escolha o arquivo de backup")
xdotool mousemove --window "$open" 200 200
xdotool windowfocus "$open" 2>/dev/null || true
sleep 2
typed "Z:${backup//\//\\}"
xdotool key Return
sleep 4
shot 11-import-password
click 612 347 0.5                # Senha
typed "$password"
click 782 425 6                  # Continuar
shot 12-import-choice
click 636 295 6                  # Mesclar
shot 13-imported

step "settings"
click 110 682 2                  # Configurações
shot 14-settings
# Further down: security without a Windows Hello row, as on a computer without Hello.
xdotool mousemove --window "$window" 744 400 click --repeat 14 5
sleep 2
shot 15-settings-security

# Wine has no toast service and this build no WinRT projection: the program says so and goes on.
unavailable="Notificações indisponíveis: esta versão do Vorlek não tem acesso às notificações do Windows."
# Qt writes its messages in the system's ANSI code page, Windows-1252 for Portuguese.
cat "$out/vorlek-first.log" "$out/vorlek-second.log" | iconv -f cp1252 -t utf-8 | grep -q -F "$unavailable" \
  || fail "the program did not report its notifications as unavailable"
step "notifications: \"$unavailable\""

close_program
step "program logs: $out/vorlek-first.log, $out/vorlek-second.log"
