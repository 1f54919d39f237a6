#!/bin/sh
# Installs the Debian packages that building and running (or, with "test",
# also testing) need, when they are missing.
set -e
PACKAGES="build-essential cmake pkg-config libncurses-dev libpng-dev zlib1g-dev libcli11-dev nlohmann-json3-dev console-setup-linux libsdl2-dev libcairo2-dev fonts-dejavu-core libcurl4-openssl-dev"
if [ "${1:-run}" = "test" ]; then
  PACKAGES="$PACKAGES libsixel-dev libgtest-dev libgmock-dev googletest libbenchmark-dev tmux man-db clang-14 libclang-rt-14-dev tzdata hamradio-files xvfb libx11-dev libxtst-dev debhelper dpkg-dev lintian appstream desktop-file-utils xterm screen poppler-utils cups printer-driver-cups-pdf python3 openssl espeak-ng"
fi
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
