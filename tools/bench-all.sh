#!/usr/bin/env bash
# Every benchmark of the suite, then a summary of their figures: the native benchmarks of
# the cores (decoder_bench, handheld_bench, skingen_bench) and the Win32 measurements of the
# running programs under Wine (the CTest entries labelled "bench", in a private Wine prefix
# and Xvfb display). Builds only what they need, in the native and Win32 trees of the build
# directory (configured with CMakePresets.json's presets when they are not there yet).
# bench/README.md says what each figure is and what it was last.
#
#   tools/bench-all.sh [--build-dir DIR] [--native-only] [-R regex]
#
# -R picks Wine measurements by CTest name. Every benchmark prints its figures as lines
# "BENCH <name> <value> <unit>"; the full output is kept in DIR/bench/.
set -u -o pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build"
nativeOnly=0
filter=()
while [ $# -gt 0 ]; do
    case "$1" in
        --build-dir) build=$(realpath -m "$2"); shift ;;
        --native-only) nativeOnly=1 ;;
        -R) filter=(-R "$2"); shift ;;
        -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "usage: $0 [--build-dir DIR] [--native-only] [-R regex]" >&2; exit 2 ;;
    esac
    shift
done

"$here/tools/deps.sh" || exit 1
# Other work may share the machine: builds take half of it at most.
jobs=$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))
logs="$build/bench"
mkdir -p "$logs"
rm -f "$logs"/*.log
failed=()

echo "== native build (benchmarks and the host tools the Win32 tests use)"
if [ ! -f "$build/native/build.ninja" ]; then
    (cd "$here" && cmake --preset native -B "$build/native" >/dev/null) || exit 1
fi
ninja -C "$build/native" -j "$jobs" decoder_bench handheld_bench pelorin_decode_bench \
    orvane_decode_bench skingen_bench ptybridge skingen receiver-sim || exit 1
buildType=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/native/CMakeCache.txt")

echo "== native benchmarks ($buildType)"
for bench in bench/decoder_bench bench/handheld_bench bench/pelorin_decode_bench \
    bench/orvane_decode_bench tools/skingen/skingen_bench; do
    name=$(basename "$bench")
    echo "-- $name"
    if ! "$build/native/$bench" 2>&1 | tee "$logs/$name.log"; then
        failed+=("$name")
    fi
done

if [ $nativeOnly = 0 ]; then
    echo "== Win32 build (the measuring programs and what they start)"
    if [ ! -f "$build/win32/build.ninja" ]; then
        (cd "$here" && cmake --preset win32 -B "$build/win32" \
            -DPELORIN_HOST_TOOLS="$build/native/tools" >/dev/null) || exit 1
    fi
    ninja -C "$build/win32" -j "$jobs" wine_keepalive orvane_cpu_bench e2e_pelorin_load_bench \
        e2e_flood_bench e2e_orvane_network_bench e2e_sim_cpu_bench || exit 1
    echo "== Win32 measurements under Wine (ctest -L bench)"
    # One at a time: the programs are single-instance and share one display.
    if ! "$here/tools/wine-env.sh" run --keepalive "$build/win32/tests/win32/wine_keepalive.exe" -- \
        ctest --test-dir "$build/win32" -L bench -V --output-on-failure "${filter[@]}" \
        2>&1 | tee "$logs/wine.log"; then
        failed+=("Wine measurements")
    fi
fi

echo
echo "== figures (native: $buildType build; what each is: bench/README.md)"
# ctest -V puts "<test number>: " before each line of a test's output.
cat "$logs"/*.log 2>/dev/null | sed -n 's/^\([0-9]*: \)\{0,1\}BENCH /BENCH /p' |
    awk '{ printf "  %-52s %12s %s\n", $2, $3, $4 }'
if [ ${#failed[@]} -gt 0 ]; then
    echo "could not measure: ${failed[*]} (the output is in $logs)" >&2
    exit 1
fi
