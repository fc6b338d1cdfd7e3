#!/usr/bin/env bash
# Runs one command inside a private D-Bus session with an unlocked gnome-keyring (test
# password, fresh home), and leaves nothing behind: the keyring daemon ends with the bus,
# the bus with the command, and the temporary home is removed afterwards.
set -euo pipefail
if ! command -v dbus-run-session >/dev/null || ! command -v gnome-keyring-daemon >/dev/null; then
  echo "with-keyring: dbus-run-session and gnome-keyring-daemon are needed" >&2
  exit 1
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME" && chmod 700 "$XDG_RUNTIME_DIR"
status=0
dbus-run-session -- bash -c '
  set -e
  # --unlock starts the daemon on this bus and creates the login keyring with the password read
  # from stdin (a fixed test password), which then serves as the default collection.
  eval "$(printf "vorlek-test" | gnome-keyring-daemon --unlock --components=secrets)"
  export GNOME_KEYRING_CONTROL
  for _ in $(seq 50); do
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
         org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; then
      exec "$@"
    fi
    sleep 0.1
  done
  echo "with-keyring: the Secret Service did not appear on the bus" >&2
  exit 1' with-keyring "$@" || status=$?
exit "$status"
