#!/usr/bin/env bash
# Checks that the README's Layout table names exactly the folders of src/:
# every folder has its row, and no row names a folder that is gone.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
actual=$(find "$root/src" -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort)
listed=$(sed -n '/^## Layout/,/^## /p' "$root/README.md" | grep -oE '^\| `src/[a-z]+`' | sed 's/.*src\/\([a-z]*\)`/\1/' | sort)
if [ "$actual" != "$listed" ]; then
  echo "README Layout and src/ differ (< in src/ only, > in the README only):"
  diff <(echo "$actual") <(echo "$listed") | grep '^[<>]' || true
  exit 1
fi
