#!/usr/bin/env bash
# Installs, by Debian package name and only when missing, everything the build,
# the tests and the program need. Safe to run again; needs root (or sudo).
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  # gcc's AddressSanitizer (with LeakSanitizer) and UndefinedBehaviorSanitizer
  # runtimes, for scripts/sanitize.sh
  libasan8 libubsan1
  qtbase5-dev qtbase5-dev-tools libqt5sql5-sqlite libqt5charts5-dev
  libqt5network5 libqt5test5
  libgtest-dev libgmock-dev googletest
  libmodbus-dev
  sqlite3
  locales
  fonts-wqy-microhei
  xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: every package is installed"
else
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The style sheet's font family "Microsoft YaHei" resolves to the installed
# CJK font, so Chinese captions never render as boxes.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
alias_conf="64-zazozarev-microsoft-yahei.conf"
if ! cmp -s "$here/fontconfig/$alias_conf" "/etc/fonts/conf.d/$alias_conf"; then
  echo "install-deps: installing the font alias /etc/fonts/conf.d/$alias_conf"
  $SUDO install -D -m 0644 "$here/fontconfig/$alias_conf" "/etc/fonts/conf.d/$alias_conf"
fi
