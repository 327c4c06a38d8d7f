#!/usr/bin/env bash
# The run command's options, before it builds or starts anything: --help names every option,
# a missing or bad value gives the usage (or a plain message) and exit code 2, never a shell
# error; nothing is built for these.
#
#   run_options_test.sh RUN_SH
set -u
run=$1
failed=0
check() {  # name, expected exit code, text the output must hold, arguments...
    local name=$1 code=$2 want=$3
    shift 3
    local out rc
    out=$(HOME=/nonexistent XDG_DATA_HOME=/nonexistent timeout 10 bash "$run" "$@" 2>&1)
    rc=$?
    if [ $rc != "$code" ]; then
        echo "FAIL $name: exit $rc, expected $code"; echo "$out" | head -5; failed=1; return
    fi
    if ! grep -qF -- "$want" <<<"$out"; then
        echo "FAIL $name: output lacks '$want'"; echo "$out" | head -5; failed=1; return
    fi
    if grep -qE "unbound variable|command not found|syntax error|line [0-9]+:" <<<"$out"; then
        echo "FAIL $name: a shell error shows"; echo "$out" | head -5; failed=1; return
    fi
    echo "ok   $name"
}
for option in pelorin orvane --device --baud --protocol --classic --fresh --help; do
    check "help names $option" 0 "$option" --help
done
check "help from -h" 0 "Usage: tools/run.sh" -h
check "the two programs' next steps" 0 "press the plug button" --help
check "--baud without a value" 2 "Usage: tools/run.sh" --baud
check "--device without a value" 2 "--device needs a value" --device
check "--protocol followed by an option" 2 "--protocol needs a value" --protocol --fresh
check "--baud with an empty value" 2 "--baud needs a value" orvane --baud ""
check "unknown argument" 2 "unknown argument '--bogus'" --bogus
check "bad baud rate" 2 "--baud takes 4800" --baud 1234
check "bad protocol" 2 "--protocol takes nmea or sirf" --protocol ubx
check "missing device" 2 "does not exist" --device /dev/pelorin-no-such-device
exit $failed
