#!/usr/bin/env bash
# Reads a compiled help file back with chmls and checks that it holds every listed file and
# that its pages carry the suite's version (so a stale file shows).
#
#   check-chm.sh CHMLS FILE.chm VERSION page...
set -u
chmls=$1 chm=$(realpath -m "$2") version=$3
shift 3
[ -s "$chm" ] || { echo "FAIL: $chm is missing or empty"; exit 1; }
listing=$("$chmls" -n -p list "$chm" 2>&1) || { echo "FAIL: chmls could not read $chm:"; echo "$listing"; exit 1; }
failed=0
for page in "$@"; do
    if ! grep -qix "/$page" <<<"$listing"; then
        echo "FAIL: $chm does not hold $page"
        failed=1
    fi
done
# The system files the help viewer needs for its window and full-text search.
for system in /#SYSTEM /#TOPICS /#STRINGS; do
    grep -qx "$system" <<<"$listing" || { echo "FAIL: $chm lacks $system"; failed=1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
first=$(printf '%s\n' "$@" | grep -i '\.html\?$' | head -n 1)
if [ -n "$first" ]; then
    (cd "$work" && "$chmls" extract "$chm" "/$first" page >/dev/null 2>&1)
    if ! grep -q "$version" "$work/page" 2>/dev/null; then
        echo "FAIL: /$first in $chm does not name version $version"
        failed=1
    fi
fi
[ $failed = 0 ] && echo "$chm holds its $# files"
exit $failed
