#!/usr/bin/env bash
# Installs the Debian 12 packages Markora needs, only those that are missing;
# quick when everything is there.
#   ./scripts/deps.sh run   what building and running the program need
#   ./scripts/deps.sh       that and what the tests, benchmarks and CI add
set -euo pipefail

RUN_PACKAGES=(
    g++ cmake make pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev libx11-dev libxext-dev
    zlib1g-dev libjpeg62-turbo-dev
    # the printer line's port is read through libcups, opened at its first use
    libcups2-dev
    # "Arial" and the symbol font's marks come from these
    fonts-liberation2 fonts-dejavu-core
    # Qt's wayland platform, for QT_QPA_PLATFORM=wayland
    qt6-wayland
)

TEST_PACKAGES=(
    clang libclang-rt-14-dev clang-format
    libgtest-dev libbenchmark-dev
    xvfb xauth openbox xdotool xclip x11-utils x11-xserver-utils imagemagick libxcb-xtest0-dev
    file
    cups printer-driver-cups-pdf poppler-utils
    dbus at-spi2-core python3-gi gir1.2-atspi-2.0
    dpkg-dev lintian desktop-file-utils appstream man-db gzip
    python3-dbus
    sway xwayland xdg-desktop-portal xdg-desktop-portal-wlr xdg-desktop-portal-gtk pipewire
    grim wtype wl-clipboard
    # headless GNOME Shell and KWin sessions, each with its desktop's portal back end;
    # the KDE back end loads its QML dialog even for a screenshot that asks nothing
    gnome-shell xdg-desktop-portal-gnome
    kwin-wayland xdg-desktop-portal-kde swaybg
    plasma-workspace qml-module-qtquick-controls2 qml-module-qtquick-layouts qml-module-org-kde-kirigami2
)

case "${1:-all}" in
run) PACKAGES=("${RUN_PACKAGES[@]}") ;;
all) PACKAGES=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
*)
    echo "usage: $0 [run|all]" >&2
    exit 2
    ;;
esac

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
