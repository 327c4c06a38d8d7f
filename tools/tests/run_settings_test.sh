#!/usr/bin/env bash
# How the run command brings saved settings in line with the receiver it starts: Connect goes
# to the COM port it names after a network or file source was used, "BaudRate=Auto" and every
# other setting stay the user's, the simulator plays at the rate the user saved.
#
#   run_settings_test.sh RUN_SETTINGS_SH
set -u
. "$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
expect() {  # name, actual, expected
    if [ "$2" = "$3" ]; then
        echo "ok   $1"
    else
        echo "FAIL $1: got '$2', expected '$3'"
        failed=1
    fi
}
crlf() { printf '%s\r\n' "$@"; }

# The simulator's rate: --baud first, then a rate the user saved that it can play.
expect "--baud wins" "$(chooseRunBaud 9600 19200 38400)" 9600
expect "the saved rate" "$(chooseRunBaud "" 19200 38400)" 19200
expect "Auto plays the default" "$(chooseRunBaud "" Auto 38400)" 38400
expect "a rate it cannot play" "$(chooseRunBaud "" 115200 38400)" 38400
expect "nothing saved" "$(chooseRunBaud "" "" 4800)" 4800

# A first run writes a new file.
ini=$work/new.ini
preparePelorinIni "$ini" 1 38400
expect "a new file" "$(cat "$ini")" "$(crlf '[Pelorin]' Port=COM1 Protocol=NMEA BaudRate=38400 DeviceID=29456)"

# After a network source and with Auto: back to the COM port, Auto and the rest kept.
ini=$work/auto.ini
crlf '[Pelorin]' Port=COM4 Protocol=NMEA BaudRate=Auto AutoBaudRate=9600 DeviceID=30000 \
    Source=1 NetworkHost=gps.local NetworkPort=2947 TimeDisplay=UTC >"$ini"
expect "saved rate read" "$(savedPelorinBaud "$ini")" Auto
preparePelorinIni "$ini" 1 38400
expect "network source back to COM1, Auto kept" "$(cat "$ini")" \
    "$(crlf '[Pelorin]' Port=COM1 Protocol=NMEA BaudRate=Auto AutoBaudRate=9600 DeviceID=30000 \
        NetworkHost=gps.local NetworkPort=2947 TimeDisplay=UTC)"

# A numeric rate follows the run's; an empty one (a real receiver without --baud) is kept.
ini=$work/rate.ini
crlf '[Pelorin]' Port=COM2 BaudRate=4800 Source=2 ReplayFile=C:\\r.raw >"$ini"
expect "numeric rate read" "$(savedPelorinBaud "$ini")" 4800
preparePelorinIni "$ini" 1 ""
expect "a real receiver keeps the rate" "$(cat "$ini")" "$(crlf '[Pelorin]' Port=COM1 BaudRate=4800 ReplayFile=C:\\r.raw)"
preparePelorinIni "$ini" 1 57600
expect "the run's rate" "$(sed -n 's/^BaudRate=//p' "$ini")" "$(printf '57600\r')"

# Orvane's sources file: UTF-16 with its mark, back to the COM port, the rest kept.
src=$work/sources.txt
{ printf '\377\376'; crlf Source=1 NetworkHost=10.0.0.7 NetworkPort=5000 'ReplayFile=C:\Users\ä.raw' ReplayBaudRate=4800 | iconv -f UTF-8 -t UTF-16LE; } >"$src"
prepareOrvaneSources "$src"
expect "the mark stays" "$(head -c 2 "$src" | od -An -tx1 | tr -d ' ')" fffe
expect "Orvane back to its COM port" "$(tail -c +3 "$src" | iconv -f UTF-16LE -t UTF-8)" \
    "$(crlf Source=0 NetworkHost=10.0.0.7 NetworkPort=5000 'ReplayFile=C:\Users\ä.raw' ReplayBaudRate=4800)"
prepareOrvaneSources "$work/none.txt"
expect "no sources file, none made" "$([ -e "$work/none.txt" ] && echo made || echo none)" none
exit $failed
