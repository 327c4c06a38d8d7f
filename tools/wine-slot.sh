#!/bin/sh
# Runs a Win32 test command in the Wine world of the CTest resource slot it was given:
#   tools/wine-slot.sh command [args]
# Under `ctest --resource-spec-file $PELORIN_WINE_SLOTS/resources.json` (tools/wine-env.sh
# --slots) CTest names the slot in CTEST_RESOURCE_GROUP_0_WINE ("id:3,slots:1"); the command
# then gets that slot's WINEPREFIX and DISPLAY, so tests in other slots never meet its
# programs, COM ports or windows. Without a slot the command runs in the caller's world.
set -eu
if [ -n "${PELORIN_WINE_SLOTS:-}" ] && [ -n "${CTEST_RESOURCE_GROUP_0_WINE:-}" ]; then
    slot=${CTEST_RESOURCE_GROUP_0_WINE#id:}
    slot=${slot%%,*}
    env="$PELORIN_WINE_SLOTS/$slot/env"
    if [ ! -f "$env" ]; then
        echo "wine-slot: no Wine world for slot '$slot' ($env)" >&2
        exit 2
    fi
    . "$env"
fi
exec "$@"
