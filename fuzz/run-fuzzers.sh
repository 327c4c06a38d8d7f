#!/usr/bin/env bash
# Builds the libFuzzer targets (clang++-14, ASan + UBSan) and runs each for a bounded time
# on a copy of its seed corpus. Fails when any target reports a finding; the input that
# caused it is kept as <work>/<target>/crash-* (or leak-, timeout-, oom-).
#
#   fuzz/run-fuzzers.sh [seconds-per-target]        (default 60)
#
# Environment: PELORIN_FUZZ_BUILD_DIR (default <repo>/build/fuzz), PELORIN_FUZZ_JOBS (targets
# run at once, default: the number of processors), PELORIN_FUZZ_TARGETS (names to run,
# default all), CXX (default clang++-14).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${PELORIN_FUZZ_BUILD_DIR:-$here/build/fuzz}
jobs=${PELORIN_FUZZ_JOBS:-$(nproc)}
cxx=${CXX:-clang++-14}
case "$seconds" in ''|*[!0-9]*) echo "usage: $0 [seconds-per-target]" >&2; exit 2 ;; esac

# A build folder made when fuzz/ was a project of its own is configured afresh.
if [ -f "$build/CMakeCache.txt" ] && ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$here" "$build/CMakeCache.txt"; then
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
(cd "$here" && cmake --preset fuzz -B "$build" -DCMAKE_CXX_COMPILER="$cxx" >/dev/null)
ninja -C "$build"

targets=${PELORIN_FUZZ_TARGETS:-$(cat "$build/fuzz-targets.txt")}
work="$build/runs"
rm -rf "$work"
mkdir -p "$work"

run_one() {
    local target=$1 dir="$work/$1" maxLen=8192
    mkdir -p "$dir/corpus"
    cp "$here/fuzz/corpus/$target/"* "$dir/corpus/" 2>/dev/null || true
    # "Pelorin.dat" is read up to its 180 bytes; longer files only need to go a bit beyond.
    [ "$target" = settings_record_fuzzer ] && maxLen=400
    # Twice the receive ring is enough to overflow it; longer inputs only run slower.
    [ "$target" = desktop_decoder_fuzzer ] && maxLen=4096
    # A target whose input is no receiver stream has words of its own.
    local dict="$here/fuzz/dict/nmea.dict"
    [ -f "$here/fuzz/dict/$target.dict" ] && dict="$here/fuzz/dict/$target.dict"
    "$build/$target" "$dir/corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=$maxLen -dict="$dict" -print_final_stats=1 \
        -artifact_prefix="$dir/" >"$dir/log" 2>&1
    echo $? >"$dir/rc"
}

# At most $jobs targets at a time, each in the background so Ctrl+C ends them all.
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done' INT TERM
running=0
for t in $targets; do
    run_one "$t" &
    pids+=($!)
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n || true
        running=$((running - 1))
    fi
done
wait || true

failed=0
printf '%-28s %14s %8s  %s\n' target executions exec/s result
for t in $targets; do
    dir="$work/$t"
    rc=$(cat "$dir/rc" 2>/dev/null || echo 1)
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$dir/log" | tail -1)
    result=ok
    finding=$(ls "$dir" | grep -E '^(crash|leak|timeout|oom|slow-unit)-' | head -1 || true)
    if [ "$rc" != 0 ] || [ -n "$finding" ]; then
        result="FINDING ${finding:-rc=$rc} (log: $dir/log)"
        failed=1
    fi
    printf '%-28s %14s %8s  %s\n' "$t" "${execs:-?}" "${rate:-?}" "$result"
done
if [ $failed = 1 ]; then
    for t in $targets; do
        [ "$(cat "$work/$t/rc" 2>/dev/null || echo 1)" = 0 ] && continue
        echo "---- $t" >&2
        grep -E -A12 'ERROR|runtime error|check failed' "$work/$t/log" | head -40 >&2 || tail -20 "$work/$t/log" >&2
    done
fi
exit $failed
