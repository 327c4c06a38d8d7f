# Sourced by tools/run.sh: how the run command brings the programs' saved settings in line
# with the receiver it starts, changing only what it must. Each program connects to the
# source it used last (a COM port, a network receiver, a recording); the run command names a
# COM port, so that is what the next Connect must open. Every other setting stays the
# user's: the rate too, unless --baud named one.

# The rate the simulated receiver plays at: --baud when given, else the rate the user saved
# when the simulator can play it, else the program's default.
#   chooseRunBaud GIVEN SAVED DEFAULT    (GIVEN and SAVED may be empty; SAVED may be "Auto")
chooseRunBaud() {
    local given=$1 saved=$2 default=$3
    if [ -n "$given" ]; then
        echo "$given"
        return
    fi
    case "$saved" in
        4800|9600|19200|38400|57600) echo "$saved" ;;
        *) echo "$default" ;;
    esac
}

# The BaudRate value Pelorin.INI holds: "BaudRate=Auto" finds any rate by itself and stays.
#   savedPelorinBaud INI
savedPelorinBaud() {
    [ -f "$1" ] || return 0
    sed -n 's/^BaudRate=\([^\r]*\)\r\{0,1\}$/\1/p' "$1" | head -n 1
}

# Pelorin.INI for a run on COM<com> at <baud>: a new file when there is none; otherwise the
# port set to COM<com>, the source back to the COM port (Source=0: the key is removed, its
# default) and the rate set only when it is not Auto (an empty <baud> keeps it whatever it
# is). Every other line stays as it was.
#   preparePelorinIni INI COM BAUD
preparePelorinIni() {
    local ini=$1 com=$2 baud=$3
    if [ ! -f "$ini" ]; then
        printf '[Pelorin]\r\nPort=COM%s\r\nProtocol=NMEA\r\nBaudRate=%s\r\nDeviceID=29456\r\n' "$com" "$baud" >"$ini"
        return
    fi
    sed -i -e "s/^Port=.*/Port=COM$com\r/" -e '/^Source=/d' "$ini"
    if [ -n "$baud" ] && ! grep -q '^BaudRate=Auto' "$ini"; then
        sed -i "s/^BaudRate=.*/BaudRate=$baud\r/" "$ini"
    fi
    grep -q '^Port=' "$ini" || sed -i "0,/^\[Pelorin\]/s//[Pelorin]\r\nPort=COM$com\r/" "$ini"
}

# Orvane's "Pelorin sources.txt" (UTF-16 with a byte-order mark) back to the COM port
# (Source=0), keeping the network and recording settings for the next time they are chosen.
#   prepareOrvaneSources FILE
prepareOrvaneSources() {
    local file=$1 text
    [ -f "$file" ] || return 0
    text=$(iconv -f UTF-16 -t UTF-8 "$file" 2>/dev/null) || { rm -f "$file"; return 0; }
    grep -q '^Source=0' <<<"$text" && return 0
    { printf '\377\376'; printf '%s\n' "$text" | sed 's/^Source=[^\r]*/Source=0/' | iconv -f UTF-8 -t UTF-16LE; } >"$file.new" &&
        mv "$file.new" "$file"
}
