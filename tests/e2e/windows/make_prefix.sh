#!/usr/bin/env bash
# make_prefix.sh FOLDER: the Wine prefix the run's end-to-end tests copy, made
# afresh once per run (CTest's fixture), so that no test finds what an earlier
# run left in the registry. wineboot -i takes some 20 s; its server is ended
# before the copies are taken, so the registry files are complete on disk.
#   MARKORA_WINE  Wine's loader (wine64) for reg.exe; `wine` if unset
set -euo pipefail
prefix=${1:?folder}
export WINEPREFIX=$prefix WINEDEBUG=-all
rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
# No display: the prefix is only made here, nothing shown.
unset DISPLAY
wineboot -i </dev/null >"$prefix.log" 2>&1 || { cat "$prefix.log"; exit 1; }
# Windows has Arial; Wine has none and draws the forms' Arial in a serif face.
# Liberation Sans (fonts-liberation2) has Arial's metrics, so the texts take
# the room they take on Windows. This prefix only: a user's is never touched.
${MARKORA_WINE:-wine} reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /t REG_SZ /d 'Liberation Sans' /f \
    </dev/null >>"$prefix.log" 2>&1 || { cat "$prefix.log"; exit 1; }
wineserver -w </dev/null >/dev/null 2>&1
[ -f "$prefix/user.reg" ] || { echo "wineboot made no registry in $prefix"; cat "$prefix.log"; exit 1; }
touch "$prefix/.made"
