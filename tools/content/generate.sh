#!/usr/bin/env bash
# Regenerates all shipped content in Data/ from the recipes in this folder.
# Needs the packages of MVT_CONTENT_PACKAGES (tools/deps.sh); a build doesn't.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
MVT_ROOT=$(cd "$here/../.." && pwd)
. "$MVT_ROOT/tools/deps.sh"
ensure_packages "${MVT_CONTENT_PACKAGES[@]}"
cd "$here"
py=/usr/bin/python3   # Debian's Python with python3-numpy and python3-pil
for step in gen_activepause gen_eyerelaxing gen_fitnesstip gen_redizarud gen_artwork gen_audio; do
  "$py" "$step.py"
done
du -sh "$MVT_ROOT/Data"
