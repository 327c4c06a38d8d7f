#!/usr/bin/env bash
# Every test of the suite: installs what is missing, builds the native configuration
# (platform-free cores, Linux tools) and the Win32 configuration (the three programs and
# their tests), runs the native tests, then the Win32 tests under a private Wine prefix
# and Xvfb display that are removed afterwards; a full run ends with the native tree under
# ASan + UBSan and TSan and a short run of every fuzz target (PELORIN_FUZZ_SECONDS each).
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
        *) echo "usage: $0 [--build-dir DIR] [--werror] [--native-only] [-R regex]" >&2; exit 2 ;;
    esac
    shift
done

"$here/tools/deps.sh"

echo "== house style"
"$here/tools/check-format.sh"

jobs=$(nproc)
echo "== native build"
cmake -S "$here" -B "$build/native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELORIN_WERROR=$werror >/dev/null
ninja -C "$build/native"
echo "== native tests"
ctest --test-dir "$build/native" --output-on-failure -j "$jobs" "${filter[@]}"
[ $nativeOnly = 1 ] && exit 0

echo "== Win32 build"
cmake -S "$here" -B "$build/win32" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELORIN_WERROR=$werror \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
    -DPELORIN_HOST_TOOLS="$build/native/tools" >/dev/null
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
fi
