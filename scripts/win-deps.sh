#!/usr/bin/env bash
# Makes what the Windows build needs, all from Debian's archive: the MinGW-w64
# cross compiler and Wine as packages, Qt and libjpeg-turbo built for Windows
# from Debian's own source packages. The two builds land in a cache outside the
# repository, one folder per source version and recipe, and are reused when
# present. A first run builds Qt for about 22 minutes of processor time (4 min
# on 8 cores); the unpacked sources are removed again, the logs kept in logs/.
#   ./scripts/win-deps.sh        packages, then both libraries if missing
#   ./scripts/win-deps.sh prefix print the library prefixes (for MARKORA_WIN_DEPS)
# MARKORA_WIN_CACHE moves the cache (default /var/cache/markora-win, or
# ~/.cache/markora-win when that cannot be written); MARKORA_WIN_JOBS sets the
# build's parallelism.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
TOOLCHAIN="$ROOT/cmake/mingw-w64.cmake"

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

if [ -z "${MARKORA_WIN_CACHE:-}" ]; then
    MARKORA_WIN_CACHE=/var/cache/markora-win
    if ! mkdir -p "$MARKORA_WIN_CACHE" 2>/dev/null || [ ! -w "$MARKORA_WIN_CACHE" ]; then
        MARKORA_WIN_CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/markora-win"
    fi
fi
mkdir -p "$MARKORA_WIN_CACHE"
JOBS="${MARKORA_WIN_JOBS:-$(nproc)}"
LOGS="$MARKORA_WIN_CACHE/logs"
mkdir -p "$LOGS"

# The recipes. Changing one changes its cache folder's name, so a cache built
# with other options is never taken for this one.
JPEG_OPTIONS=(
    -DCMAKE_BUILD_TYPE=Release
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON
    # the program writes through the 6b API only
    -DWITH_TURBOJPEG=OFF -DWITH_JPEG7=OFF -DWITH_JPEG8=OFF
    # nasm is not needed for the cross build's few pictures a run saves
    -DWITH_SIMD=OFF
)
QT_OPTIONS=(
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=ON
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    # what the program does not use
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF
    -DFEATURE_dbus=OFF -DFEATURE_vulkan=OFF
    # dynamicgl stays on without OpenGL, and the platform plugin then does not
    # compile
    -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF
    # text through GDI, as a GDI program draws it; and Qt 6.4 compiles its
    # DirectWrite font engine only with Direct2D, while PrintSupport calls it
    # whenever DirectWrite is on, so Direct2D off alone does not link
    -DFEATURE_direct2d=OFF -DFEATURE_directwrite=OFF
    -DINPUT_openssl=no -DFEATURE_zstd=OFF
    # the program has its own JPEG writer; Qt's reader (its own libjpeg) is the
    # tests' independent decoder of what it writes
    -DFEATURE_system_jpeg=OFF
    # the windows platform plugin needs wintab.h for tablets, and Debian's
    # repacked source has no src/3rdparty/wintab
    -DFEATURE_tabletevent=OFF
    # the libraries Qt brings along, not the host's: pkg-config would report
    # the Linux ones
    -DFEATURE_pkg_config=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_freetype=OFF
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF
)

log() { echo "win-deps: $*" >&2; }

install_packages() {
    # Qt's host tools come from Debian's Qt; GoogleTest's source from
    # libgtest-dev; the fonts are the ones the Linux tests draw with; the
    # printed page's check reads the page with Ghostscript
    local packages=(g++-mingw-w64-x86-64-posix wine wine64 libz-mingw-w64-dev
        ninja-build cmake libgtest-dev dpkg-dev xz-utils qt6-base-dev qt6-base-dev-tools
        fonts-liberation2 fonts-dejavu-core ghostscript python3
        # the end-to-end tests under Wine: their X server, window manager,
        # input, screenshots and clipboard
        xvfb xauth openbox xdotool xclip x11-utils imagemagick)
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return
    log "installing ${missing[*]}"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# apt-get source needs deb-src entries; the copy names the same archive and
# suites as the machine's own entry, so the sources match the installed
# host tools.
ensure_deb_src() {
    local own=/etc/apt/sources.list.d/debian.sources
    local copy=/etc/apt/sources.list.d/markora-deb-src.sources
    if apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null | grep -q '^Sources$'; then
        return
    fi
    [ -f "$own" ] || { log "no $own to copy a deb-src entry from"; exit 1; }
    log "adding $copy"
    sed 's/^Types:.*/Types: deb-src/' "$own" | $SUDO tee "$copy" >/dev/null
    $SUDO apt-get update -qq
}

source_version() { apt-cache showsrc "$1" | awk '/^Version:/ {print $2; exit}'; }
# The version without its epoch, for folder names: a colon in a path would cut
# it in two in PATH-like lists.
folder_version() { local v; v="$(source_version "$1")"; echo "${v#*:}"; }

recipe_key() { printf '%s\n' "$@" | sha256sum | cut -c1-8; }

# Unpacks a source package into the cache's work folder (once per version) and
# prints the folder.
fetch_source() {
    local package=$1 version=$2
    local work="$MARKORA_WIN_CACHE/work/$package-${version#*:}"
    if [ ! -f "$work/.unpacked" ]; then
        rm -rf "$work"
        mkdir -p "$work"
        (cd "$work" && apt-get source -qq "$package=$version" >/dev/null 2>&1 ||
            apt-get source "$package=$version" >&2)
        touch "$work/.unpacked"
    fi
    find "$work" -mindepth 1 -maxdepth 1 -type d -name "${package}-*" ! -name "*-build" | head -n1
}

jpeg_prefix() {
    echo "$MARKORA_WIN_CACHE/libjpeg-turbo-$(folder_version libjpeg-turbo)-$(recipe_key "${JPEG_OPTIONS[@]}")"
}
qt_prefix() {
    echo "$MARKORA_WIN_CACHE/qt6-base-$(folder_version qt6-base)-$(recipe_key "${QT_OPTIONS[@]}")"
}

# A prefix counts only with its stamp, written when the install is complete, so
# an interrupted build is started again. (Qt's installed files name their
# prefix, so the install cannot go elsewhere and be moved.)
build_jpeg() {
    local prefix
    prefix="$(jpeg_prefix)"
    [ -f "$prefix/.complete" ] && return
    local src
    src="$(fetch_source libjpeg-turbo "$(source_version libjpeg-turbo)")"
    local build="$src-build"
    local build_log
    build_log="$LOGS/$(basename "$prefix").log"
    log "building libjpeg-turbo into $prefix"
    local start=$SECONDS
    rm -rf "$build" "$prefix"
    cmake -G Ninja -S "$src" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
        -DCMAKE_INSTALL_PREFIX="$prefix" "${JPEG_OPTIONS[@]}" >"$build_log" 2>&1 ||
        { tail -n 30 "$build_log" >&2; exit 1; }
    nice -n 10 cmake --build "$build" -j "$JOBS" >>"$build_log" 2>&1 ||
        { tail -n 30 "$build_log" >&2; exit 1; }
    cmake --install "$build" >>"$build_log" 2>&1 || { tail -n 30 "$build_log" >&2; exit 1; }
    rm -rf "$(dirname "$src")"
    touch "$prefix/.complete"
    log "libjpeg-turbo built in $((SECONDS - start)) s"
}

build_qt() {
    local prefix
    prefix="$(qt_prefix)"
    [ -f "$prefix/.complete" ] && return
    local src
    src="$(fetch_source qt6-base "$(source_version qt6-base)")"
    local build="$src-build"
    local build_log
    build_log="$LOGS/$(basename "$prefix").log"
    log "building Qt into $prefix (log: $build_log)"
    local start=$SECONDS
    rm -rf "$build" "$prefix"
    nice -n 10 cmake -G Ninja -S "$src" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
        -DCMAKE_INSTALL_PREFIX="$prefix" "${QT_OPTIONS[@]}" >"$build_log" 2>&1 ||
        { tail -n 40 "$build_log" >&2; exit 1; }
    log "Qt configured in $((SECONDS - start)) s"
    local part=$SECONDS
    # One part after the other, so the log says what each costs.
    for target in Core Gui Widgets PrintSupport QWindowsIntegrationPlugin QWindowsVistaStylePlugin \
        QOffscreenIntegrationPlugin QJpegPlugin Test; do
        nice -n 10 cmake --build "$build" -j "$JOBS" --target "$target" >>"$build_log" 2>&1 ||
            { tail -n 40 "$build_log" >&2; exit 1; }
        log "Qt $target built in $((SECONDS - part)) s"
        part=$SECONDS
    done
    nice -n 10 cmake --build "$build" -j "$JOBS" >>"$build_log" 2>&1 ||
        { tail -n 40 "$build_log" >&2; exit 1; }
    log "Qt rest built in $((SECONDS - part)) s"
    cmake --install "$build" >>"$build_log" 2>&1 || { tail -n 40 "$build_log" >&2; exit 1; }
    rm -rf "$(dirname "$src")"
    touch "$prefix/.complete"
    log "Qt built in $((SECONDS - start)) s"
}

case "${1:-all}" in
all)
    install_packages
    ensure_deb_src
    build_jpeg
    build_qt
    ;;
prefix)
    echo "$(qt_prefix);$(jpeg_prefix)"
    ;;
*)
    echo "usage: $0 [all|prefix]" >&2
    exit 2
    ;;
esac
