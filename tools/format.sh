#!/usr/bin/env bash
# clang-format over the project's C and C++ sources (the committed
# .clang-format). Without arguments it only reports files that differ and
# fails then; with --fix it rewrites them.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files -co --exclude-standard -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
  'tests/*.c' 'bench/*.cpp' 'bench/*.h' 'mpegdll/*.c' 'mpegdll/*.cpp' 'mpegdll/*.h' 'tools/*.cpp' | sort -u)
if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
clang-format --dry-run --Werror "${files[@]}" 2>&1 | grep -E '^[^ ].*: error:' | cut -d: -f1 | sort -u | sed 's/^/needs formatting: /' || true
clang-format --dry-run --Werror "${files[@]}" >/dev/null 2>&1
