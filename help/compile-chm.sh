#!/usr/bin/env bash
# Compiles one help project quietly; on failure shows what the compiler said.
#
#   compile-chm.sh CHMCMD PROJECT.hhp OUTPUT.chm     (run in the staged project folder)
set -u
chmcmd=$1 project=$2 output=$3
compiled=${project%.hhp}.chm
rm -f "$compiled"
if ! "$chmcmd" --verbosity 1 "$project" >chmcmd.log 2>&1 || [ ! -s "$compiled" ]; then
    echo "chmcmd could not compile $project:" >&2
    cat chmcmd.log >&2
    exit 1
fi
# The compiler reports pages it could not find as hints, not errors: treat them as errors.
if grep -iE "not found|can't find|cannot find|missing" chmcmd.log >&2; then
    echo "chmcmd: $project names files that do not exist" >&2
    exit 1
fi
mkdir -p "$(dirname "$output")"
cp "$compiled" "$output"
