#!/usr/bin/env bash
# The native tree (platform-free cores, Linux tools and their tests) built and tested under
# AddressSanitizer + UndefinedBehaviorSanitizer and under ThreadSanitizer, into
# <build>/asan and <build>/tsan. Any report fails the test that caused it.
#
#   tools/sanitize-tests.sh [--build-dir DIR] [address] [thread]     (default: both)
#
# CXX picks the compiler (default: the system's c++, g++ on Debian, whose libasan, libubsan
# and libtsan come with it; clang++-14 needs libclang-rt-14-dev).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build"
kinds=()
while [ $# -gt 0 ]; do
    case "$1" in
        --build-dir) build=$(realpath -m "$2"); shift ;;
        address|thread) kinds+=("$1") ;;
        *) echo "usage: $0 [--build-dir DIR] [address] [thread]" >&2; exit 2 ;;
    esac
    shift
done
[ ${#kinds[@]} -eq 0 ] && kinds=(address thread)
jobs=$(nproc)
cxx=${CXX:-c++}

# A missing runtime shows up as a link error deep in the build; say so up front.
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'int main() { return 0; }' >"$probe/probe.cpp"
for kind in "${kinds[@]}"; do
    flags=-fsanitize=thread
    [ "$kind" = address ] && flags=-fsanitize=address,undefined
    if ! "$cxx" $flags "$probe/probe.cpp" -o "$probe/probe" 2>"$probe/err" || ! "$probe/probe"; then
        echo "$cxx cannot build or run with $flags:" >&2
        cat "$probe/err" >&2
        echo "(g++ brings libasan/libubsan/libtsan; for clang install libclang-rt-14-dev)" >&2
        exit 1
    fi
done

# Stop at the first report, with a stack; leaks count as failures too.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/tools/lsan.supp:print_suppressions=0}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}

for kind in "${kinds[@]}"; do
    preset=asan
    [ "$kind" = thread ] && preset=tsan
    dir="$build/$preset"
    echo "== native build, PELORIN_SANITIZE=$kind ($dir)"
    # The presets build unoptimised: it compiles in half the time, and the tests are short.
    (cd "$here" && cmake --preset "$preset" -B "$dir" -DCMAKE_CXX_COMPILER="$cxx" >/dev/null)
    ninja -C "$dir"
    echo "== native tests under $kind sanitizer"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
done
