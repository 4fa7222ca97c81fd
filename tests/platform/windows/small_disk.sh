#!/usr/bin/env bash
# Saving under Wine as an unprivileged user onto a real full disk (a small
# tmpfs mounted here) and into a folder that user may not write into: the
# ForeignDisk cases of the replacing file's test, which the ordinary run keeps
# disabled. Wine runs as the Unix user, and root may write anywhere, so the
# cases run as nobody, in a Wine prefix of nobody's own, with the test program
# and its DLLs copied where nobody may read them.
# Usage: small_disk.sh TEST_PROGRAM PREFIX_TEMPLATE WINE
set -euo pipefail
program=$1 template=$2 wine=$3
if [ "$(id -u)" != 0 ]; then
    echo "small_disk: mounting a small disk and running as another user needs root; not run" >&2
    exit 77
fi
user=nobody
uid=$(id -u "$user") gid=$(id -g "$user")
work=$(mktemp -d /tmp/markora-small-disk.XXXXXX)
chmod 755 "$work"
cleanup() {
    [ -d "$work/prefix" ] && setpriv --reuid="$uid" --regid="$gid" --clear-groups \
        env TMPDIR="$work/tmp" WINEPREFIX="$work/prefix" timeout 20 wineserver -k >/dev/null 2>&1 || true
    mountpoint -q "$work/disk" && umount -l "$work/disk"
    rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/disk" "$work/denied" "$work/home" "$work/bin" "$work/tmp"
mount -t tmpfs -o size=256k,mode=0755,uid="$uid",gid="$gid" tmpfs "$work/disk"
# The old picture belongs to the folder's owner, root; nobody may read it only.
printf 'old picture' >"$work/denied/Shot.png"
chmod 644 "$work/denied/Shot.png"
cp "$program" "$(dirname "$program")"/*.dll "$work/bin/"
cp -a "$template" "$work/prefix"
rm -f "$work/prefix/.made"
chown -R "$uid:$gid" "$work/prefix" "$work/home" "$work/tmp"

windows() { echo "Z:${1//\//\\}"; }
rc=0
setpriv --reuid="$uid" --regid="$gid" --clear-groups \
    env -i PATH=/usr/bin:/bin HOME="$work/home" TMPDIR="$work/tmp" WINEPREFIX="$work/prefix" WINEDEBUG=-all \
    MARKORA_SMALL_DISK="$(windows "$work/disk")" MARKORA_DENIED_FOLDER="$(windows "$work/denied")" \
    timeout 120 "$wine" "$work/bin/$(basename "$program")" --gtest_also_run_disabled_tests \
    --gtest_filter='ForeignDisk.*' </dev/null || rc=$?
# Seen from outside Wine too: the old file in the folder nobody may write into.
[ "$(cat "$work/denied/Shot.png")" = "old picture" ] || { echo "the old file changed" >&2; rc=1; }
exit "$rc"
