#!/bin/sh
# Runs a command with one more COM port in the Wine prefix: one that exists but refuses
# every open with ERROR_ACCESS_DENIED, which is what Windows answers for a port another
# program holds. Wine itself never locks a serial port (a second open succeeds), so a
# link to a directory stands in for the occupied port. The test learns its name from
# PELORIN_REFUSING_COM; the link and its directory are removed afterwards.
#
#   with_refusing_port.sh command [args]
set -u
prefix=${WINEPREFIX:-$HOME/.wine}
[ -d "$prefix/dosdevices" ] || { echo "with_refusing_port: no prefix at $prefix" >&2; exit 2; }
target=$(mktemp -d "${TMPDIR:-/tmp}/pelorin-refusing.XXXXXX") || exit 2
link=
for n in $(seq 90 119); do
    # ln -s fails when the name is taken, so parallel tests never share a number.
    if ln -s "$target" "$prefix/dosdevices/com$n" 2>/dev/null; then
        link="$prefix/dosdevices/com$n"
        PELORIN_REFUSING_COM="COM$n"
        break
    fi
done
[ -n "$link" ] || { rmdir "$target"; echo "with_refusing_port: no free COM number" >&2; exit 2; }
export PELORIN_REFUSING_COM
"$@"
status=$?
rm -f "$link"
rmdir "$target"
exit $status
