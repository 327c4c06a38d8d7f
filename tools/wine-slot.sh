#!/bin/sh
# Runs a Win32 test command in a Wine world of its own:
#   tools/wine-slot.sh command [args]
# With PELORIN_WINE_SLOTS set (tools/wine-env.sh --slots N) the command claims the first free
# slot (an flock on <slot>/lock, held by the command and what it starts until they end) and
# gets that slot's WINEPREFIX and DISPLAY, so tests running at the same time (ctest -j N)
# never meet each other's programs, COM ports or windows. With N tests at once there is
# always a free slot; should none be free, it waits up to 10 minutes. Without slots the
# command runs in the caller's world.
set -eu
if [ -n "${PELORIN_WINE_SLOTS:-}" ]; then
    tries=0
    while :; do
        for dir in "$PELORIN_WINE_SLOTS"/*/; do
            [ -f "$dir/env" ] || continue
            exec 9>"$dir/lock"
            if flock -n 9; then
                . "$dir/env"
                exec "$@"
            fi
            exec 9>&-
        done
        tries=$((tries + 1))
        if [ "$tries" -ge 3000 ]; then
            echo "wine-slot: no free Wine slot in $PELORIN_WINE_SLOTS after 10 minutes" >&2
            exit 2
        fi
        sleep 0.2
    done
fi
exec "$@"
