#!/usr/bin/env bash
# Installs every system package Tessane needs on Debian 12. Safe to run again: when everything is
# already there it returns at once without touching the package lists.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build clang libclang-rt-14-dev clang-format
  qt6-base-dev libqt6opengl6-dev qt6-qpa-plugins
  libgl-dev libegl-dev libglu1-mesa-dev libgl1-mesa-dri libegl-mesa0
  zlib1g-dev libjpeg62-turbo-dev
  libgtest-dev libgmock-dev libbenchmark-dev libpolyclipping-dev
  qt6-svg-dev qt6-translations-l10n desktop-file-utils xdg-utils shared-mime-info librsvg2-bin
  xvfb xauth fonts-noto-cjk locales
)

missing=()
for package in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} > 0)); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The locale tests check that numbers keep their full stop under a comma-decimal locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "note: could not generate de_DE.UTF-8"
fi
