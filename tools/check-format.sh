#!/usr/bin/env bash
# Fails when a tracked C++ source differs from the house style in .clang-format.
#   tools/check-format.sh          check (CI)
#   tools/check-format.sh --fix    rewrite the files in place
set -eu
cd "$(dirname "$0")/.."
mode=(--dry-run -Werror)
[ "${1:-}" = "--fix" ] && mode=(-i)
# New files count too, so a --fix before the first commit of a file formats it.
git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h' | xargs -0 clang-format "${mode[@]}"
