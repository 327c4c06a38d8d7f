#!/usr/bin/env bash
# Every test of the suite: installs what is missing, builds the native configuration
# (platform-free cores, Linux tools, help files) and the Win32 configuration (the three
# programs, their tests, help files, installer and zip), runs the native tests, then the
# Win32 tests under a private Wine prefix and Xvfb display that are removed afterwards; a
# full run ends with the native tree under ASan + UBSan and TSan and a short run of every
# fuzz target (PELORIN_FUZZ_SECONDS each), and with --werror also builds both trees
# optimised (-O3) with warnings as errors. The configurations are CMakePresets.json's.
#
#   tools/test-all.sh [--build-dir DIR] [--werror] [--native-only] [-R regex]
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
        -h|--help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "usage: $0 [--build-dir DIR] [--werror] [--native-only] [-R regex]" >&2; exit 2 ;;
    esac
    shift
done

"$here/tools/deps.sh"

echo "== house style"
"$here/tools/check-format.sh"

jobs=$(nproc)
echo "== native build"
(cd "$here" && cmake --preset native -B "$build/native" -DPELORIN_WERROR=$werror >/dev/null)
ninja -C "$build/native"
echo "== native tests"
ctest --test-dir "$build/native" --output-on-failure -j "$jobs" "${filter[@]}"
[ $nativeOnly = 1 ] && exit 0

echo "== Win32 build"
(cd "$here" && cmake --preset win32 -B "$build/win32" -DPELORIN_WERROR=$werror \
    -DPELORIN_HOST_TOOLS="$build/native/tools" >/dev/null)
ninja -C "$build/win32"
echo "== Win32 tests under Wine"
# One at a time: the GUI tests share one display and the programs are single-instance.
"$here/tools/wine-env.sh" run --keepalive "$build/win32/tests/win32/wine_keepalive.exe" -- \
    ctest --test-dir "$build/win32" --output-on-failure "${filter[@]}"

# The whole native tree twice more, so only for a full run (not with -R).
if [ ${#filter[@]} -eq 0 ]; then
    echo "== sanitizer builds (ASan + UBSan, TSan) and fuzzing"
    # PELORIN_FUZZ_SECONDS per fuzz target (default 30; 0 skips the fuzzing). The bound is
    # wall-clock time, so all targets run at once and the stage takes one period.
    "$here/tools/sanitize-tests.sh" --build-dir "$build"
    fuzzSeconds=${PELORIN_FUZZ_SECONDS:-30}
    if [ "$fuzzSeconds" != 0 ]; then
        PELORIN_FUZZ_BUILD_DIR="$build/fuzz" PELORIN_FUZZ_JOBS=${PELORIN_FUZZ_JOBS:-16} \
            "$here/fuzz/run-fuzzers.sh" "$fuzzSeconds"
    fi
    if [ $werror = ON ]; then
        echo "== optimised builds (-O3) with warnings as errors"
        (cd "$here" && cmake --preset native-release -B "$build/native-release" >/dev/null)
        ninja -C "$build/native-release"
        (cd "$here" && cmake --preset win32-release -B "$build/win32-release" \
            -DPELORIN_HOST_TOOLS="$build/native/tools" >/dev/null)
        ninja -C "$build/win32-release"
    fi
fi
