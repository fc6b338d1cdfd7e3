#!/usr/bin/env bash
# Installs the Debian 12 packages Vorlek builds, runs and tests with; only what is missing.
set -euo pipefail

packages=(
  build-essential clang lld cmake ninja-build ccache pkg-config git
  nodejs npm
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6svg6 qt6-translations-l10n
  qcoro-qt6-dev nlohmann-json3-dev qtkeychain-qt6-dev libssl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  dbus dbus-x11 gnome-keyring libsecret-tools
  xvfb xauth xdotool x11-apps netpbm
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev wine wine64
  fonts-dejavu-core fonts-noto-color-emoji
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

# Node and npm may come from elsewhere than Debian; only their commands matter.
if command -v node >/dev/null && command -v npm >/dev/null; then
  filtered=()
  for package in "${missing[@]}"; do
    [[ "$package" == nodejs || "$package" == npm ]] || filtered+=("$package")
  done
  missing=("${filtered[@]}")
fi

if ((${#missing[@]})); then
  sudo=""
  if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
