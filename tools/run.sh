#!/usr/bin/env bash
# The run command: builds what running needs (the two programs, their help, the receiver
# simulator, the pty bridge), quietly, then starts one program under Wine on a virtual COM
# port fed by the simulator, or on a real receiver.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)

usage() {
    cat <<'USAGE'
Usage: tools/run.sh [pelorin|orvane] [options]

Builds the programs and the receiver simulator (quietly; the full log goes to a file) and
starts Pelorin (default) or Orvane under Wine, on a virtual COM port fed by a simulated
receiver, or on a real receiver with --device.

  pelorin             the desktop dashboard; press Connect
  orvane              the handheld program; press the plug button (the first toolbar button)

Options:
  --device PATH       a real receiver (a /dev/tty... path) instead of the simulator, as COM1
  --baud N            the line rate: 4800 9600 19200 38400 57600 (default for pelorin:
                      the rate it saved, else 38400, or 4800 with --classic; for orvane:
                      38400, which it finds by stepping through the rates)
  --protocol P        what the simulated receiver speaks: nmea or sirf
                      (default: nmea for pelorin, sirf for orvane, which detects it)
  --classic           a GPS-only receiver (only $GP sentences) instead of a modern
                      multi-GNSS one (GPS, GLONASS, Galileo, BeiDou; NMEA 4.11)
  --fresh             a throw-away Wine prefix and settings, removed afterwards
  -h, --help          this text

Wine prefix and settings persist per user in ${XDG_DATA_HOME:-~/.local/share}/pelorin
(prefix/, pelorin/ with Pelorin.INI, orvane/ with Pelorin.dat), so Wine's first-start
setup runs once and the programs keep their settings. The build log is
build/run-build.log. Without $DISPLAY the program runs on a private display; run.sh says
how to look at it. Closing the program window, or Ctrl+C, ends everything run.sh started.
USAGE
}

die() {
    echo "run.sh: $*" >&2
    exit 2
}

# Every option value is checked here, so a missing one gives the usage, not a shell error.
needValue() {
    if [ $# -lt 2 ] || [ -z "$2" ] || [ "${2#--}" != "$2" ]; then
        echo "run.sh: $1 needs a value" >&2
        echo >&2
        usage >&2
        exit 2
    fi
}

program=pelorin device="" baud="" protocol="" classic=0 fresh=0
while [ $# -gt 0 ]; do
    case "$1" in
        pelorin|orvane) program=$1 ;;
        --device) needValue "$@"; device=$2; shift ;;
        --baud) needValue "$@"; baud=$2; shift ;;
        --protocol) needValue "$@"; protocol=$2; shift ;;
        --classic) classic=1 ;;
        --fresh) fresh=1 ;;
        -h|--help) usage; exit 0 ;;
        *) echo "run.sh: unknown argument '$1'" >&2; echo >&2; usage >&2; exit 2 ;;
    esac
    shift
done
givenBaud=$baud
if [ $program = pelorin ]; then
    # A multi-GNSS receiver's second of NMEA does not fit in 4800 baud: 38400 does, and the
    # GPS-only receiver keeps the classic 4800.
    defaultBaud=38400
    [ $classic = 1 ] && defaultBaud=4800
    : "${protocol:=nmea}"
else
    defaultBaud=38400
    : "${protocol:=sirf}"
fi
: "${baud:=$defaultBaud}"
case "$baud" in 4800|9600|19200|38400|57600) ;; *) die "--baud takes 4800, 9600, 19200, 38400 or 57600, not '$baud'" ;; esac
case "$protocol" in nmea|sirf) ;; *) die "--protocol takes nmea or sirf, not '$protocol'" ;; esac
if [ -n "$device" ]; then
    [ -e "$device" ] || die "$device does not exist (is the receiver plugged in?)"
    [ -r "$device" ] && [ -w "$device" ] || die "$device is not readable and writable for you (add yourself to its group, often dialout)"
fi

build="$here/build"
log="$build/run-build.log"
mkdir -p "$build"
: >"$log"

# One line that shows how far the build is; the details go to the log.
progress() {
    local label=$1 pid=$2 line
    while kill -0 "$pid" 2>/dev/null; do
        line=$(tail -n 1 "$log" 2>/dev/null | sed -n 's/^\[\([0-9]*\/[0-9]*\)\].*/\1/p')
        [ -t 1 ] && printf '\r%-60s' "$label${line:+ [$line]}"
        sleep 0.3
    done
}

step() {
    local label=$1
    shift
    [ -t 1 ] || printf '%s\n' "$label"
    ( "$@" ) >>"$log" 2>&1 &
    local pid=$!
    progress "$label" "$pid"
    if ! wait "$pid"; then
        [ -t 1 ] && printf '\r%-60s\n' "$label: failed"
        echo "run.sh: this step failed: $label. The end of the log ($log):" >&2
        tail -n 25 "$log" >&2
        exit 1
    fi
}

build() {
    "$here/tools/deps.sh"
    cd "$here"
    cmake --preset native -B "$build/native"
    ninja -C "$build/native" ptybridge receiver-sim skingen
    cmake --preset win32 -B "$build/win32" -DPELORIN_HOST_TOOLS="$build/native/tools"
    ninja -C "$build/win32" Pelorin Orvane help_files wine_keepalive
}
step "Building Pelorin, Orvane and the receiver simulator" build
[ -t 1 ] && printf '\r%-60s\n' "Built (log: $log)"

# The persistent per-user places, or throw-away ones.
if [ $fresh = 1 ]; then
    home=$(mktemp -d "${TMPDIR:-/tmp}/pelorin-run.XXXXXX")
else
    home="${XDG_DATA_HOME:-$HOME/.local/share}/pelorin"
fi
mkdir -p "$home/pelorin" "$home/orvane" || die "cannot make $home"
. "$here/tools/run-settings.sh"
# The simulator plays at the rate the user saved unless --baud names one.
if [ -z "$device" ] && [ $program = pelorin ]; then
    baud=$(chooseRunBaud "$givenBaud" "$(savedPelorinBaud "$home/pelorin/Pelorin.INI")" "$defaultBaud")
fi

envArgs=(start --prefix "$home/prefix" --user-display --keepalive "$build/win32/tests/win32/wine_keepalive.exe")
[ -d "$home/prefix" ] || echo "Making the Wine prefix $home/prefix (once; about half a minute)"
exports=$("$here/tools/wine-env.sh" "${envArgs[@]}") || die "Wine did not start"
eval "$exports"

simPid="" programPid="" runDir=""
cleanup() {
    trap '' INT TERM
    [ -n "$programPid" ] && kill "$programPid" 2>/dev/null
    [ -n "$simPid" ] && kill "$simPid" 2>/dev/null
    "$here/tools/wine-env.sh" stop "$PELORIN_WINE_ENV"
    [ -n "$runDir" ] && rm -rf "$runDir"
    [ $fresh = 1 ] && rm -rf "$home"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
runDir=$(mktemp -d "${TMPDIR:-/tmp}/pelorin-sim.XXXXXX")

com=1
rm -f "$WINEPREFIX/dosdevices/com$com"
if [ -n "$device" ]; then
    ln -sfn "$device" "$WINEPREFIX/dosdevices/com$com"
    echo "Receiver $device is COM$com"
else
    sim="$build/native/tools/receiver-sim/receiver-sim"
    simArgs=(--com "$com" --protocol "$protocol" --baud "$baud" --status)
    kind="GPS-only"
    # A modern multi-GNSS receiver when this simulator can play one.
    if [ $classic = 0 ] && [ "$protocol" = nmea ]; then
        simHelp=$("$sim" --help 2>&1)
        if grep -q -- '--gnss' <<<"$simHelp" && grep -q -- '--nmea' <<<"$simHelp"; then
            simArgs+=(--gnss gps,glonass,galileo,beidou --nmea 4.11)
            kind="multi-GNSS (GPS, GLONASS, Galileo, BeiDou; NMEA 4.11)"
        elif grep -q -- '--modern' <<<"$simHelp"; then
            simArgs+=(--modern)
            kind="multi-GNSS"
        fi
    fi
    "$sim" "${simArgs[@]}" >"$runDir/sim.out" 2>"$runDir/sim.err" &
    simPid=$!
    for _ in $(seq 1 100); do
        grep -q '^COM' "$runDir/sim.out" 2>/dev/null && break
        kill -0 "$simPid" 2>/dev/null || break
        sleep 0.05
    done
    grep -q '^COM' "$runDir/sim.out" 2>/dev/null || { echo "run.sh: the simulator did not start:" >&2; cat "$runDir/sim.err" >&2; exit 2; }
    echo "Simulated $kind receiver ($protocol, $baud baud) is COM$com"
fi

if [ "${PELORIN_PRIVATE_DISPLAY:-0}" = 1 ]; then
    echo "No \$DISPLAY here: the program runs on the private display $DISPLAY and cannot be seen."
    echo "  To watch it: x11vnc -display $DISPLAY -localhost -nopw   (package x11vnc), then a VNC viewer on localhost"
    echo "  A picture:   xwd -root -display $DISPLAY | convert xwd:- pelorin.png"
    echo "  Or run again from a desktop session (or ssh -X) so that \$DISPLAY is set."
fi

if [ $program = pelorin ]; then
    # Pelorin reads .\Pelorin.INI from its working folder: the per-user settings folder. A
    # first run gets the simulator's port and rate; later runs keep what the user chose,
    # with Connect going to the COM port where the receiver is now.
    iniBaud=$baud
    # A real receiver's rate is the user's to choose, unless --baud named one.
    [ -n "$device" ] && iniBaud=$givenBaud
    preparePelorinIni "$home/pelorin/Pelorin.INI" "$com" "$iniBaud"
    (cd "$home/pelorin" && exec wine "$build/win32/bin/Pelorin.exe") >>"$log" 2>&1 &
    programPid=$!
    echo "Pelorin is open — press Connect"
else
    # Orvane's files (Pelorin.dat, its sources file, recordings) stay in the per-user folder
    # of this command, named with --settings-dir (the Z: drive is the Linux root).
    cp "$build/win32/bin/Orvane.exe" "$build/win32/bin/Orvane.chm" "$home/orvane/"
    prepareOrvaneSources "$home/orvane/Pelorin sources.txt"
    orvaneDir="Z:${home//\//\\}\\orvane"
    (cd "$home/orvane" && exec wine "$home/orvane/Orvane.exe" --settings-dir "$orvaneDir") >>"$log" 2>&1 &
    programPid=$!
    echo "Orvane is open — press the plug button"
fi
# Waiting in the background lets a signal reach our trap at once.
wait "$programPid" || true
programPid=""
