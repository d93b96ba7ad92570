#!/usr/bin/env bash
# Every GL entry point and constant the renderer and the UI overlay use must be part of
# OpenGL ES 3.0, the phone's API: each must be declared by the ES 3.0 header.
#   check-gles-subset.sh SOURCE_ROOT [GLES3_HEADER]
# Prints the entry points in use; fails naming any that ES 3.0 lacks.
set -euo pipefail
root="$1"
header="${2:-/usr/include/GLES3/gl3.h}"
sources=("$root"/engine/render/*.cpp "$root"/engine/render/*.h "$root"/engine/ui/*.cpp "$root"/engine/ui/*.h)

calls="$(grep -hoE '\bgl[A-Z][A-Za-z0-9]*[[:space:]]*\(' "${sources[@]}" | sed -E 's/[[:space:]]*\($//' | sort -u)"
enums="$(grep -hoE '\bGL_[A-Z0-9_]+' "${sources[@]}" | sort -u)"
[ -n "$calls" ] || { echo "no GL calls found under $root"; exit 1; }
es_calls="$(grep -oE 'GL_APIENTRY gl[A-Za-z0-9]+' "$header" | awk '{print $2}' | sort -u)"
es_enums="$(grep -oE '#define GL_[A-Z0-9_]+' "$header" | awk '{print $2}' | sort -u)"

echo "entry points used ($(wc -l <<<"$calls")):"
echo "$calls" | paste -sd' ' | fold -s -w 100
missing="$(comm -23 <(echo "$calls") <(echo "$es_calls")) $(comm -23 <(echo "$enums") <(echo "$es_enums"))"
missing="$(echo $missing)"
if [ -n "$missing" ]; then
  echo "not in OpenGL ES 3.0: $missing"
  exit 1
fi
echo "all $(wc -l <<<"$calls") entry points and $(wc -l <<<"$enums") constants are OpenGL ES 3.0"
