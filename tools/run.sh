#!/usr/bin/env bash
# The main job: build the suite and start one of its programs under Wine on a virtual
# COM port, fed by the receiver simulator (or a real device).
#
#   tools/run.sh [pelorin|orvane] [--device /dev/ttyUSB0] [--baud N] [--protocol nmea|sirf]
#
# pelorin (default): the simulator speaks NMEA at 4800 and Pelorin.INI is preset to its
#                    port and rate; press Connect.
# orvane:            the simulator speaks SiRF binary at 38400 while Orvane starts at its
#                    own rate, so protocol and baud detection have work to do.
# --device PATH:     a real receiver (a /dev/tty path) instead of the simulator.
# Uses $DISPLAY when set (a private Xvfb otherwise) and a private Wine prefix; everything
# it started ends when the program window closes or on Ctrl+C.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
program=pelorin device="" baud="" protocol=""
while [ $# -gt 0 ]; do
    case "$1" in
        pelorin|orvane) program=$1 ;;
        --device) device=$2; shift ;;
        --baud) baud=$2; shift ;;
        --protocol) protocol=$2; shift ;;
        -h|--help) sed -n '2,15p' "$0"; exit 0 ;;
        *) echo "run.sh: unknown argument $1 (see --help)" >&2; exit 2 ;;
    esac
    shift
done
if [ $program = pelorin ]; then
    : "${baud:=4800}" "${protocol:=nmea}"
else
    : "${baud:=38400}" "${protocol:=sirf}"
fi

"$here/tools/deps.sh"
build="$here/build"
cmake -S "$here" -B "$build/native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$build/native"
cmake -S "$here" -B "$build/win32" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" -DPELORIN_HOST_TOOLS="$build/native/tools" >/dev/null
ninja -C "$build/win32"

eval "$("$here/tools/wine-env.sh" start --user-display --keepalive "$build/win32/tests/win32/wine_keepalive.exe")"
simPid=""
runDir=$(mktemp -d "${TMPDIR:-/tmp}/pelorin-run.XXXXXX")
programPid=""
cleanup() {
    trap '' INT TERM
    [ -n "$programPid" ] && kill "$programPid" 2>/dev/null
    [ -n "$simPid" ] && kill "$simPid" 2>/dev/null
    "$here/tools/wine-env.sh" stop "$PELORIN_WINE_ENV"
    rm -rf "$runDir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if [ -n "$device" ]; then
    [ -e "$device" ] || { echo "run.sh: $device does not exist" >&2; exit 2; }
    com=1
    ln -sfn "$device" "$WINEPREFIX/dosdevices/com$com"
    echo "Receiver $device is COM$com"
else
    sim="$build/native/tools/receiver-sim/receiver-sim"
    [ -x "$sim" ] || { echo "run.sh: the receiver simulator was not built" >&2; exit 2; }
    # Both programs start on COM1 by default; give that name to the simulator.
    rm -f "$WINEPREFIX/dosdevices/com1"
    "$sim" --com 1 --protocol "$protocol" --baud "$baud" --status >"$runDir/sim.out" 2>"$runDir/sim.err" &
    simPid=$!
    for _ in $(seq 1 100); do
        grep -q '^COM' "$runDir/sim.out" 2>/dev/null && break
        sleep 0.05
    done
    com=$(sed -n 's/^COM\([0-9]*\).*/\1/p' "$runDir/sim.out" | head -n 1)
    [ -n "$com" ] || { echo "run.sh: the simulator did not start:" >&2; cat "$runDir/sim.err" >&2; exit 2; }
    echo "Simulated receiver ($protocol, $baud baud) is COM$com"
fi

if [ $program = pelorin ]; then
    # Pelorin reads .\Pelorin.INI from its current directory.
    printf '[Pelorin]\r\nPort=COM%s\r\nProtocol=NMEA\r\nBaudRate=%s\r\nDeviceID=29456\r\n' "$com" "$baud" >"$runDir/Pelorin.INI"
    (cd "$runDir" && exec wine "$build/win32/bin/Pelorin.exe") &
else
    # Orvane keeps Pelorin.dat beside the program; run a private copy.
    cp "$build/win32/bin/Orvane.exe" "$runDir/"
    (cd "$runDir" && exec wine "$runDir/Orvane.exe") &
fi
# Waiting in the background lets a signal reach our trap at once.
programPid=$!
wait "$programPid" || true
programPid=""
