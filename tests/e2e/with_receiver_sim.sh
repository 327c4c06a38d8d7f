#!/usr/bin/env bash
# Runs a test command against the receiver simulator:
#   with_receiver_sim.sh SIMULATOR [simulator options] -- command [args]
# The simulator gets a COM port of the Wine prefix (or, with --tcp, a loopback TCP port), a
# log of everything the program sends and a status file (one line a second). The command
# learns them from
#   PELORIN_SIM_COM (the number) or PELORIN_SIM_TCP (the port), PELORIN_SIM_LOG,
#   PELORIN_SIM_STATUS (Unix paths).
# The simulator is stopped by its PID and its files removed whatever the command did.
set -u

[ $# -ge 3 ] || { sed -n '2,7p' "$0" >&2; exit 2; }
simulator=$1
shift
simOptions=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    simOptions+=("$1")
    shift
done
[ "${1:-}" = "--" ] || { echo "with_receiver_sim: missing -- before the command" >&2; exit 2; }
shift

work=$(mktemp -d "${TMPDIR:-/tmp}/pelorin-e2e-sim.XXXXXX") || exit 2
simPid=""
commandPid=""
cleanup() {
    [ -n "$commandPid" ] && kill "$commandPid" 2>/dev/null && wait "$commandPid" 2>/dev/null
    if [ -n "$simPid" ]; then
        kill "$simPid" 2>/dev/null
        wait "$simPid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap 'cleanup; exit 130' INT TERM

"$simulator" "${simOptions[@]}" --log "$work/received.log" --status \
    </dev/null >"$work/status.txt" 2>"$work/simulator.err" &
simPid=$!

# The first line names the port once the line is up: "COMn /dev/pts/x" or "TCP addr:port".
com=""
tcp=""
for _ in $(seq 1 100); do
    first=$(head -n 1 "$work/status.txt" 2>/dev/null)
    com=$(printf '%s\n' "$first" | sed -n 's/^COM\([0-9][0-9]*\) .*/\1/p')
    tcp=$(printf '%s\n' "$first" | sed -n 's/^TCP .*:\([0-9][0-9]*\)$/\1/p')
    [ -n "$com$tcp" ] && break
    kill -0 "$simPid" 2>/dev/null || break
    sleep 0.05
done
if [ -z "$com$tcp" ]; then
    echo "with_receiver_sim: the simulator did not come up:" >&2
    cat "$work/simulator.err" >&2
    cleanup
    exit 1
fi

export PELORIN_SIM_COM=$com PELORIN_SIM_TCP=$tcp PELORIN_SIM_LOG=$work/received.log PELORIN_SIM_STATUS=$work/status.txt
"$@" &
commandPid=$!
wait "$commandPid"
rc=$?
commandPid=""
if [ "$rc" -ne 0 ]; then
    echo "--- simulator status (last lines)" >&2
    tail -n 15 "$work/status.txt" >&2
    echo "--- bytes the program sent" >&2
    head -c 2000 "$work/received.log" 2>/dev/null | cat -v >&2
    echo >&2
fi
cleanup
exit "$rc"
