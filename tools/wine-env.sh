#!/usr/bin/env bash
# A private Wine world for tests and the run command: its own prefix in a temp dir,
# its own Xvfb display, a persistent wineserver whose services were started with
# /dev/null stdio (so CTest never waits on them), and a clean teardown by PID.
#
#   tools/wine-env.sh run [--user-display] [--keepalive EXE] -- command [args]
#       set up, run the command with WINEPREFIX/DISPLAY exported, tear down; exits with
#       the command's status.
#   eval "$(tools/wine-env.sh start [--user-display] [--keepalive EXE])"
#       set up and print the exports (plus PELORIN_WINE_ENV); keeps running for quick
#       iteration; end it with:  tools/wine-env.sh stop "$PELORIN_WINE_ENV"
#
# --user-display uses $DISPLAY when it is set instead of a private Xvfb.
# --prefix DIR uses (and on first use makes) the Wine prefix DIR, which is kept afterwards,
# instead of a throw-away one.
# --keepalive starts a small hidden-window Win32 program of ours so explorer.exe (the
# desktop process GUI programs need) starts now, detached from the caller's pipes.
set -u

usage() { sed -n '2,18p' "$0" >&2; exit 2; }

die() { echo "wine-env: $*" >&2; exit 2; }

setup() {
    local userDisplay=$1 keepalive=$2 prefix=${3:-}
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

    local privateDisplay=0
    if [ "$userDisplay" = 1 ] && [ -n "${DISPLAY:-}" ]; then
        : # the user's own display
    else
        privateDisplay=1
        command -v Xvfb >/dev/null || die "Xvfb is not installed"
        # -displayfd picks a free display number and tells us which.
        Xvfb -displayfd 9 -screen 0 1920x1440x24 -nolisten tcp \
            </dev/null >"$ENV_DIR/xvfb.log" 2>&1 9>"$ENV_DIR/display" &
        echo $! > "$ENV_DIR/xvfb.pid"
        local i
        for i in $(seq 1 100); do
            [ -s "$ENV_DIR/display" ] && break
            sleep 0.05
        done
        [ -s "$ENV_DIR/display" ] || { teardown; die "Xvfb did not start"; }
        export DISPLAY=":$(tr -d '[:space:]' < "$ENV_DIR/display")"
    fi
    echo "$DISPLAY" > "$ENV_DIR/display.name"
    PRIVATE_DISPLAY=$privateDisplay

    # A kept prefix is set up once.
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        wineboot -i </dev/null >"$ENV_DIR/wineboot.log" 2>&1 || { local log; log=$(cat "$ENV_DIR/wineboot.log"); teardown; die "wineboot -i failed: $log"; }
    fi
    # With no window manager on a private display, Wine waits about 2 s for every managed
    # top-level window to be withdrawn when it closes; unmanaged windows close at once.
    if [ "$privateDisplay" = 1 ]; then
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
            </dev/null >/dev/null 2>&1
    fi
    # Persistent server and services, detached from our stdio.
    wineserver -p </dev/null >/dev/null 2>&1
    wineboot </dev/null >/dev/null 2>&1
    if [ -n "$keepalive" ]; then
        [ -f "$keepalive" ] || { teardown; die "keepalive program $keepalive not found"; }
        setsid wine "$keepalive" </dev/null >/dev/null 2>&1 &
        echo $! > "$ENV_DIR/keepalive.pid"
        sleep 1
    fi
}

teardown() {
    [ -n "${ENV_DIR:-}" ] && [ -d "$ENV_DIR" ] || return 0
    if [ -f "$ENV_DIR/prefix.path" ]; then
        WINEPREFIX=$(cat "$ENV_DIR/prefix.path") wineserver -k >/dev/null 2>&1
        WINEPREFIX=$(cat "$ENV_DIR/prefix.path") wineserver -w >/dev/null 2>&1
    fi
    local pidFile pid
    for pidFile in "$ENV_DIR/keepalive.pid" "$ENV_DIR/xvfb.pid"; do
        [ -f "$pidFile" ] || continue
        pid=$(cat "$pidFile")
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    rm -rf "$ENV_DIR"
}

parseOptions() {
    USER_DISPLAY=0 KEEPALIVE="" PREFIX=""
    while [ $# -gt 0 ]; do
        case "$1" in
            --user-display) USER_DISPLAY=1 ;;
            --keepalive) [ $# -ge 2 ] || usage; KEEPALIVE=$2; shift ;;
            --prefix) [ $# -ge 2 ] || usage; PREFIX=$2; shift ;;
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
        setup "$USER_DISPLAY" "$KEEPALIVE" "$PREFIX"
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
        setup "$USER_DISPLAY" "$KEEPALIVE" "$PREFIX"
        # Xvfb must outlive this shell: it was started in the background of this script.
        disown -a 2>/dev/null
        printf 'export WINEPREFIX=%q DISPLAY=%q WINEDLLOVERRIDES=%q WINEDEBUG=-all WINEARCH=win64 PELORIN_WINE_ENV=%q PELORIN_PRIVATE_DISPLAY=%q\n' \
            "$WINEPREFIX" "$DISPLAY" "$WINEDLLOVERRIDES" "$ENV_DIR" "$PRIVATE_DISPLAY"
        ;;
    stop)
        ENV_DIR=${1:-${PELORIN_WINE_ENV:-}}
        [ -n "$ENV_DIR" ] || usage
        case "$ENV_DIR" in *pelorin-wine.*) ;; *) die "not a wine-env directory: $ENV_DIR" ;; esac
        teardown
        ;;
    *) usage ;;
esac
