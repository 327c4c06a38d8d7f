#!/usr/bin/env bash
# Installs what the build, the tests and the run command need, only when it is missing.
# Debian 12; run as root or with sudo available. fp-utils brings chmcmd and chmls (the help
# files), nsis brings makensis (the installer), faketime runs the native tests on other dates.
set -eu

packages=(
    cmake ninja-build g++ googletest libgtest-dev
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
    wine wine64 xvfb
    libcairo2-dev fonts-dejavu-core
    clang-14 libclang-rt-14-dev clang-format
    fp-utils nsis
    faketime
)
if [ "${1:-}" = "--list" ]; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}" >&2
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
