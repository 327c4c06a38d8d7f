#!/usr/bin/env bash
# Every test of the suite: installs what is missing, builds the native configuration
# (platform-free cores, Linux tools, help files) and the Win32 configuration (the three
# programs, their tests, help files, installer and zip), runs the native tests (also with the
# machine's date two years ahead and one year back), then the Win32 tests under Wine, side by
# side in private Wine worlds (prefix, wineserver and Xvfb display each) that are removed
# afterwards. A full run meanwhile builds and tests the native tree under ASan + UBSan and
# TSan and runs every fuzz target for a short time (PELORIN_FUZZ_SECONDS each), and with
# --werror also builds both trees optimised (-O3) with warnings as errors. Benchmarks (CTest
# label "bench") are not part of it: tools/bench-all.sh runs them.
#
#   tools/test-all.sh [--build-dir DIR] [--werror] [--native-only] [-R regex]
#
# PELORIN_WINE_SLOTS_COUNT sets how many Win32 tests run at once (default: half the
# processors, at most 8).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build"
werror=OFF
nativeOnly=0
filter=()
while [ $# -gt 0 ]; do
    case "$1" in
        --build-dir) build=$(realpath -m "$2"); shift ;;
        --werror) werror=ON ;;
        --native-only) nativeOnly=1 ;;
        -R) filter=(-R "$2"); shift ;;
        -h|--help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "usage: $0 [--build-dir DIR] [--werror] [--native-only] [-R regex]" >&2; exit 2 ;;
    esac
    shift
done

started=$(date +%s)
elapsed() { echo "$(($(date +%s) - started)) s"; }

"$here/tools/deps.sh"

echo "== house style"
"$here/tools/check-format.sh"

jobs=$(nproc)
mkdir -p "$build"
logs="$build/test-all-logs"
rm -rf "$logs"
mkdir -p "$logs"

echo "== native build ($(elapsed))"
(cd "$here" && cmake --preset native -B "$build/native" -DPELORIN_WERROR=$werror >/dev/null)
ninja -C "$build/native"

# The native tests as they are, and with the date far from the commit's: no test may depend
# on today's date.
nativeTests() {
    local name=$1
    shift
    "$@" ctest --test-dir "$build/native" --output-on-failure -j "$jobs" -LE bench \
        "${filter[@]}" >"$logs/$name.log" 2>&1
}
runNativeTests() {
    local failed=0
    nativeTests native-tests || failed=1
    nativeTests native-tests-plus-2y faketime -f +2y || failed=1
    nativeTests native-tests-minus-1y faketime -f -1y || failed=1
    return $failed
}
# Prints a finished stage's summary, or all of its log when it failed.
report() {
    local name=$1 status=$2
    if [ "$status" = 0 ]; then
        grep -E 'tests passed|tests failed|Total Test time' "$logs/$name.log" | sed "s/^/[$name] /" || true
    else
        echo "---- $name failed; its log ($logs/$name.log):"
        cat "$logs/$name.log"
    fi
}

echo "== native tests, also at +2 years and -1 year ($(elapsed))"
if [ $nativeOnly = 1 ]; then
    status=0
    runNativeTests || status=1
    for name in native-tests native-tests-plus-2y native-tests-minus-1y; do
        report "$name" "$(grep -q '100% tests passed' "$logs/$name.log" && echo 0 || echo 1)"
    done
    exit $status
fi
# Beside the Win32 build, which needs only the native tools.
runNativeTests &
nativePid=$!

# The rest of a full run (not with -R) goes on beside the Win32 build and tests, at a lower
# priority so they go first, each part with a log of its own.
checks() {
    local pids=() failed=0 pid
    "$here/tools/sanitize-tests.sh" --build-dir "$build" address >"$logs/asan.log" 2>&1 &
    pids+=($!)
    "$here/tools/sanitize-tests.sh" --build-dir "$build" thread >"$logs/tsan.log" 2>&1 &
    pids+=($!)
    # PELORIN_FUZZ_SECONDS per fuzz target (default 30; 0 skips the fuzzing). The bound is
    # wall-clock time, so all targets run at once and the stage takes one period; they
    # start once the Win32 tree is built, so they are not starved of processor time by it.
    local fuzzSeconds=${PELORIN_FUZZ_SECONDS:-30}
    if [ "$fuzzSeconds" != 0 ]; then
        {
            (cd "$here" && cmake --preset fuzz -B "$build/fuzz" -DCMAKE_CXX_COMPILER="${CXX:-clang++-14}" >/dev/null) &&
                ninja -C "$build/fuzz" &&
                while [ ! -f "$logs/win32-built" ]; do sleep 1; done &&
                PELORIN_FUZZ_BUILD_DIR="$build/fuzz" PELORIN_FUZZ_JOBS=${PELORIN_FUZZ_JOBS:-16} \
                    "$here/fuzz/run-fuzzers.sh" "$fuzzSeconds"
        } >"$logs/fuzzing.log" 2>&1 &
        pids+=($!)
    fi
    if [ $werror = ON ]; then
        {
            (cd "$here" && cmake --preset native-release -B "$build/native-release" >/dev/null) &&
                ninja -C "$build/native-release"
        } >"$logs/optimised-native.log" 2>&1 &
        pids+=($!)
        {
            (cd "$here" && cmake --preset win32-release -B "$build/win32-release" \
                -DPELORIN_HOST_TOOLS="$build/native/tools" >/dev/null) &&
                ninja -C "$build/win32-release"
        } >"$logs/optimised-win32.log" 2>&1 &
        pids+=($!)
    fi
    for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
    return $failed
}
checksPid=""
if [ ${#filter[@]} -eq 0 ]; then
    echo "== sanitizer builds (ASan + UBSan, TSan), fuzzing and optimised builds, in the background ($(elapsed))"
    (
        renice -n 19 "$BASHPID" >/dev/null
        checks
    ) &
    checksPid=$!
fi

slots=${PELORIN_WINE_SLOTS_COUNT:-$((jobs / 2))}
[ "$slots" -gt 8 ] && [ -z "${PELORIN_WINE_SLOTS_COUNT:-}" ] && slots=8
[ "$slots" -ge 1 ] || slots=1
winePid=""
wineEnv=""
# Ends the Wine worlds, also when they are still booting.
stopWine() {
    if [ -n "$winePid" ]; then
        wait "$winePid" 2>/dev/null || true
        winePid=""
        wineEnv=$(sed -n 's/.*PELORIN_WINE_ENV=\([^ ]*\).*/\1/p' "$logs/wine-env.exports" 2>/dev/null)
    fi
    if [ -n "$wineEnv" ]; then
        "$here/tools/wine-env.sh" stop "$wineEnv" || true
    fi
    wineEnv=""
}
# A process and everything it started, by PID, to the niceness given.
reniceTree() {
    local child
    renice -n "$2" -p "$1" >/dev/null 2>&1 || true
    for child in $(pgrep -P "$1"); do reniceTree "$child" "$2"; done
}
# A process and everything it started, by PID. Each is stopped before its children are
# listed, so no script moves on to start another step while its tree is being ended.
killTree() {
    local tree=("$1") i=0 child
    while [ $i -lt ${#tree[@]} ]; do
        kill -STOP "${tree[$i]}" 2>/dev/null || true
        for child in $(pgrep -P "${tree[$i]}"); do tree+=("$child"); done
        i=$((i + 1))
    done
    kill -TERM "${tree[@]}" 2>/dev/null || true
    kill -CONT "${tree[@]}" 2>/dev/null || true
}
cleanUp() {
    [ -z "$checksPid" ] || killTree "$checksPid"
    [ -z "$nativePid" ] || killTree "$nativePid"
    checksPid="" nativePid=""
    stopWine
}
trap cleanUp EXIT
trap 'cleanUp; exit 130' INT TERM

echo "== Win32 build, and $slots Wine worlds for its tests ($(elapsed))"
(cd "$here" && cmake --preset win32 -B "$build/win32" -DPELORIN_WERROR=$werror \
    -DPELORIN_HOST_TOOLS="$build/native/tools" >/dev/null)
# The Wine worlds boot while the rest builds.
keepalive="$build/win32/tests/win32/wine_keepalive.exe"
ninja -C "$build/win32" wine_keepalive >/dev/null
"$here/tools/wine-env.sh" start --keepalive "$keepalive" --slots "$slots" \
    >"$logs/wine-env.exports" 2>"$logs/wine-env.log" &
winePid=$!
ninja -C "$build/win32"
touch "$logs/win32-built"

nativeStatus=0
wait "$nativePid" || nativeStatus=1
nativePid=""
for name in native-tests native-tests-plus-2y native-tests-minus-1y; do
    report "$name" "$(grep -q '100% tests passed' "$logs/$name.log" && echo 0 || echo 1)"
done
if ! wait "$winePid"; then
    winePid=""
    cat "$logs/wine-env.log" >&2
    echo "Wine did not start" >&2
    exit 1
fi
winePid=""
eval "$(cat "$logs/wine-env.exports")"
wineEnv=$PELORIN_WINE_ENV
[ $nativeStatus = 0 ] || { echo "native tests failed" >&2; exit 1; }

echo "== Win32 tests under Wine, $slots side by side ($(elapsed))"
win32Status=0
ctest --test-dir "$build/win32" --output-on-failure -LE bench -j "$slots" "${filter[@]}" ||
    win32Status=1
stopWine
echo "== Win32 tests done ($(elapsed))"

checksStatus=0
if [ -n "$checksPid" ]; then
    echo "== waiting for the sanitizer, fuzzing and optimised builds ($(elapsed))"
    # Nothing goes before them now (raising it back needs root, as in CI; else they stay low).
    reniceTree "$checksPid" 0
    wait "$checksPid" || checksStatus=1
    checksPid=""
    for name in asan tsan fuzzing optimised-native optimised-win32; do
        [ -f "$logs/$name.log" ] || continue
        case $name in
            asan|tsan) grep -E '^== |tests passed|tests failed' "$logs/$name.log" | sed "s/^/[$name] /" ;;
            fuzzing) sed -n '/^target /,$p' "$logs/$name.log" | sed "s/^/[$name] /" ;;
            optimised-*) tail -n 1 "$logs/$name.log" | sed "s/^/[$name] /" ;;
        esac
    done
    if [ $checksStatus != 0 ]; then
        for name in asan tsan fuzzing optimised-native optimised-win32; do
            [ -f "$logs/$name.log" ] || continue
            echo "---- $name log ($logs/$name.log), last 120 lines:"
            tail -n 120 "$logs/$name.log"
        done
    fi
fi
echo "== done in $(elapsed)"
[ $win32Status = 0 ] && [ $checksStatus = 0 ]
