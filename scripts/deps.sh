#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Markora need,
# only those that are missing; quick when everything is there.
set -euo pipefail

PACKAGES=(
    g++ cmake make pkg-config
    clang libclang-rt-14-dev clang-format
    qt6-base-dev qt6-base-dev-tools libgl-dev libx11-dev libxext-dev
    zlib1g-dev libjpeg62-turbo-dev
    libgtest-dev libbenchmark-dev
    xvfb xauth openbox xdotool xclip x11-utils x11-xserver-utils imagemagick libxcb-xtest0-dev
    fonts-liberation2 fonts-dejavu-core file
    cups printer-driver-cups-pdf libcups2-dev poppler-utils
    dbus at-spi2-core python3-gi gir1.2-atspi-2.0
    dpkg-dev lintian desktop-file-utils appstream man-db gzip
    python3-dbus
    sway xwayland xdg-desktop-portal xdg-desktop-portal-wlr xdg-desktop-portal-gtk pipewire
    grim wtype wl-clipboard qt6-wayland
)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
