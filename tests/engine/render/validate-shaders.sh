#!/usr/bin/env bash
# Writes the renderer's shaders out as GLSL ES 3.00 (Android) and desktop GLSL 3.30 and
# checks each file, and each program's stages linked together, with glslangValidator.
#   validate-shaders.sh OUT_DIR RENDER_SHADER_DUMP...  (the dump command may start with an emulator)
set -euo pipefail
out="$1"
shift
rm -rf "$out"
"$@" "$out"

passed=0
failed=0
check() {  # label, then the validator's arguments
    local label="$1"
    shift
    local log
    if log="$(glslangValidator "$@" 2>&1)"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAILED: $label"
        echo "$log"
    fi
}

for target in es desktop; do
    for f in "$out/$target"/*; do
        check "$target/$(basename "$f")" "$f"
    done
    while read -r name vert frag; do
        check "$target program $name" -l "$out/$target/$vert" "$out/$target/$frag"
    done <"$out/programs.txt"
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
