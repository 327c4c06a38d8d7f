#!/usr/bin/env bash
# A private Wine world for tests and the run command: its own prefix in a temp dir,
# its own Xvfb display, a persistent wineserver whose services were started with
# /dev/null stdio (so CTest never waits on them), and a clean teardown by PID.
#
#   tools/wine-env.sh run [--user-display] [--keepalive EXE] [--slots N] -- command [args]
#       set up, run the command with WINEPREFIX/DISPLAY exported, tear down; exits with
#       the command's status.
#   eval "$(tools/wine-env.sh start [--user-display] [--keepalive EXE] [--slots N])"
#       set up and print the exports (plus PELORIN_WINE_ENV); keeps running for quick
#       iteration; end it with:  tools/wine-env.sh stop "$PELORIN_WINE_ENV"
#
# --user-display uses $DISPLAY when it is set instead of a private Xvfb.
# --prefix DIR uses (and on first use makes) the Wine prefix DIR, which is kept afterwards,
# instead of a throw-away one.
# --keepalive starts a small hidden-window Win32 program of ours so explorer.exe (the
# desktop process GUI programs need) starts now, detached from the caller's pipes.
# --slots N (N >= 1) also makes N worlds side by side for tests that run at the same time:
# each a copy of the booted prefix with its own wineserver, Xvfb display and keepalive,
# described in $PELORIN_WINE_SLOTS/<i>/env (i = 0 .. N-1) for tools/wine-slot.sh, which gives
# each test command the first free one.
set -u

usage() { sed -n '2,21p' "$0" >&2; exit 2; }

die() { echo "wine-env: $*" >&2; exit 2; }

# Starts a private Xvfb whose pid and display number go to DIR; prints the display name.
startDisplay() {
    local dir=$1 i
    command -v Xvfb >/dev/null || return 1
    # -displayfd picks a free display number and tells us which.
    Xvfb -displayfd 9 -screen 0 1920x1440x24 -nolisten tcp \
        </dev/null >"$dir/xvfb.log" 2>&1 9>"$dir/display" &
    echo $! > "$dir/xvfb.pid"
    for i in $(seq 1 200); do
        [ -s "$dir/display" ] && break
        sleep 0.05
    done
    [ -s "$dir/display" ] || return 1
    echo ":$(tr -d '[:space:]' < "$dir/display")"
}

# The persistent server and services of the prefix in $WINEPREFIX, detached from our stdio,
# and the keepalive program (its pid to DIR).
startServices() {
    local dir=$1 keepalive=$2
    wineserver -p </dev/null >/dev/null 2>&1
    wineboot </dev/null >/dev/null 2>&1
    if [ -n "$keepalive" ]; then
        setsid wine "$keepalive" </dev/null >/dev/null 2>&1 &
        echo $! > "$dir/keepalive.pid"
        sleep 1
    fi
}

# Slot i: a copy of the booted prefix (whose server has ended) with a world of its own.
startSlot() {
    local i=$1 keepalive=$2 dir="$ENV_DIR/slots/$1"
    mkdir -p "$dir" || return 1
    cp -a "$WINEPREFIX" "$dir/prefix" || return 1
    echo "$dir/prefix" > "$dir/prefix.path"
    local display
    display=$(startDisplay "$dir") || return 1
    (
        export WINEPREFIX="$dir/prefix" DISPLAY="$display"
        startServices "$dir" "$keepalive"
    )
    printf 'export WINEPREFIX=%q DISPLAY=%q\n' "$dir/prefix" "$display" > "$dir/env"
}

setup() {
    local userDisplay=$1 keepalive=$2 prefix=${3:-} slots=${4:-0}
    command -v wine >/dev/null || die "wine is not installed"
    ENV_DIR=$(mktemp -d "${TMPDIR:-/tmp}/pelorin-wine.XXXXXX") || die "mktemp failed"
    if [ -n "$prefix" ]; then
        mkdir -p "$(dirname "$prefix")" || die "cannot make $(dirname "$prefix")"
        export WINEPREFIX=$(realpath -m "$prefix")
    else
        export WINEPREFIX="$ENV_DIR/prefix"
    fi
    export WINEDLLOVERRIDES="mscoree,mshtml="
    export WINEDEBUG=-all
    export WINEARCH=win64
    echo "$WINEPREFIX" > "$ENV_DIR/prefix.path"
    [ -z "$keepalive" ] || [ -f "$keepalive" ] || { teardown; die "keepalive program $keepalive not found"; }

    local privateDisplay=0
    if [ "$slots" -gt 0 ]; then
        privateDisplay=1  # the slots' own; the base prefix is only copied
    elif [ "$userDisplay" = 1 ] && [ -n "${DISPLAY:-}" ]; then
        : # the user's own display
    else
        privateDisplay=1
        local display
        display=$(startDisplay "$ENV_DIR") || { teardown; die "Xvfb did not start (is it installed?)"; }
        export DISPLAY=$display
    fi
    echo "${DISPLAY:-}" > "$ENV_DIR/display.name"
    PRIVATE_DISPLAY=$privateDisplay

    # A kept prefix is set up once.
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        wineboot -i </dev/null >"$ENV_DIR/wineboot.log" 2>&1 || { local log; log=$(cat "$ENV_DIR/wineboot.log"); teardown; die "wineboot -i failed: $log"; }
    fi
    # With no window manager on a private display, Wine waits about 2 s for every managed
    # top-level window to be withdrawn when it closes; unmanaged windows close at once.
    # The slots always have private displays.
    if [ "$privateDisplay" = 1 ] || [ "$slots" -gt 0 ]; then
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
            </dev/null >/dev/null 2>&1
    fi
    if [ "$slots" -gt 0 ]; then
        # The copies are taken once the server has written the registry and ended.
        wineserver -w
        mkdir -p "$ENV_DIR/slots"
        local i pids=()
        for i in $(seq 0 $((slots - 1))); do
            startSlot "$i" "$keepalive" &
            pids+=($!)
        done
        local failed=0
        for i in "${pids[@]}"; do wait "$i" || failed=1; done
        [ $failed = 0 ] || { teardown; die "a test slot did not start"; }
        export PELORIN_WINE_SLOTS="$ENV_DIR/slots"
        # A command that claims no slot (one not started through wine-slot.sh) runs in the first.
        . "$ENV_DIR/slots/0/env"
        echo "$DISPLAY" > "$ENV_DIR/display.name"
        rm -f "$ENV_DIR/prefix.path"
        return 0
    fi
    startServices "$ENV_DIR" "$keepalive"
}

# Ends the world described by DIR (its prefix's server, keepalive and display).
endWorld() {
    local dir=$1 pidFile pid
    if [ -f "$dir/prefix.path" ]; then
        WINEPREFIX=$(cat "$dir/prefix.path") wineserver -k >/dev/null 2>&1
        WINEPREFIX=$(cat "$dir/prefix.path") wineserver -w >/dev/null 2>&1
    fi
    for pidFile in "$dir/keepalive.pid" "$dir/xvfb.pid"; do
        [ -f "$pidFile" ] || continue
        pid=$(cat "$pidFile")
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
}

teardown() {
    [ -n "${ENV_DIR:-}" ] && [ -d "$ENV_DIR" ] || return 0
    local slot pids=()
    for slot in "$ENV_DIR"/slots/*/; do
        [ -d "$slot" ] || continue
        endWorld "$slot" &
        pids+=($!)
    done
    [ ${#pids[@]} -eq 0 ] || wait "${pids[@]}"
    endWorld "$ENV_DIR"
    rm -rf "$ENV_DIR"
}

parseOptions() {
    USER_DISPLAY=0 KEEPALIVE="" PREFIX="" SLOTS=0
    while [ $# -gt 0 ]; do
        case "$1" in
            --user-display) USER_DISPLAY=1 ;;
            --keepalive) [ $# -ge 2 ] || usage; KEEPALIVE=$2; shift ;;
            --prefix) [ $# -ge 2 ] || usage; PREFIX=$2; shift ;;
            --slots)
                [ $# -ge 2 ] && [ "$2" -ge 1 ] 2>/dev/null || usage
                SLOTS=$2
                shift
                ;;
            --) shift; break ;;
            *) usage ;;
        esac
        shift
    done
    REST=("$@")
}

cmd=${1:-}; [ $# -gt 0 ] && shift
case "$cmd" in
    run)
        parseOptions "$@"
        [ ${#REST[@]} -gt 0 ] || usage
        childPid=""
        trap '[ -n "$childPid" ] && kill "$childPid" 2>/dev/null; teardown; exit 130' INT TERM
        setup "$USER_DISPLAY" "$KEEPALIVE" "$PREFIX" "$SLOTS"
        # In the background so a signal reaches the trap while the command runs.
        "${REST[@]}" &
        childPid=$!
        wait "$childPid"
        status=$?
        childPid=""
        teardown
        exit $status
        ;;
    start)
        parseOptions "$@"
        setup "$USER_DISPLAY" "$KEEPALIVE" "$PREFIX" "$SLOTS"
        # Xvfb must outlive this shell: it was started in the background of this script.
        disown -a 2>/dev/null
        printf 'export WINEPREFIX=%q DISPLAY=%q WINEDLLOVERRIDES=%q WINEDEBUG=-all WINEARCH=win64 PELORIN_WINE_ENV=%q PELORIN_PRIVATE_DISPLAY=%q PELORIN_WINE_SLOTS=%q\n' \
            "$WINEPREFIX" "$DISPLAY" "$WINEDLLOVERRIDES" "$ENV_DIR" "$PRIVATE_DISPLAY" "${PELORIN_WINE_SLOTS:-}"
        ;;
    stop)
        ENV_DIR=${1:-${PELORIN_WINE_ENV:-}}
        [ -n "$ENV_DIR" ] || usage
        case "$ENV_DIR" in *pelorin-wine.*) ;; *) die "not a wine-env directory: $ENV_DIR" ;; esac
        teardown
        ;;
    *) usage ;;
esac
