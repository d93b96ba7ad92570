#!/usr/bin/env bash
# The layers of the tree: common/ knows only the standard library; engine/ never
# includes game/; game/ reaches platform libraries only through engine interfaces; and
# no public engine header that game/ can include names a third-party type or pulls in the
# JSON library.
#   check-layers.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 2
fail=0
report() {  # title, offending lines
    if [ -n "$2" ]; then
        printf '%s\n%s\n\n' "$1" "$2"
        fail=1
    fi
}
report "common/ includes engine, game or app code:" \
    "$(grep -rnE '#include\s*"(engine|game|app)/' common/)"
report "common/ includes a third-party library:" \
    "$(grep -rnE '#include\s*<(SDL|bullet|btBullet|AL/|epoxy|GL/|sqlite3|pugixml|recastnavigation|sndfile|nlohmann|stb)' common/)"
report "engine/ includes game or app code:" "$(grep -rnE '#include\s*"(game|app)/' engine/)"
report "game/ includes a platform library directly:" \
    "$(grep -rnE '#include\s*[<"](SDL|bullet/|btBullet|Bullet|AL/|epoxy|GL/|sqlite3|pugixml|recastnavigation|Recast|Detour|sndfile)' game/)"
# Private headers (*Impl.h, *Private.h) may hold library types; public ones may not.
report "public engine headers name third-party types:" \
    "$(find engine -name '*.h' ! -name '*Impl.h' ! -name '*Private.h' -print0 |
       xargs -0 grep -nE '#include\s*[<"](SDL|bullet/|btBullet|AL/|epoxy|GL/|sqlite3|pugixml|recastnavigation|sndfile)|\b(bt[A-Z][A-Za-z]+|SDL_[A-Z][A-Za-z_]+|sqlite3_?[a-z]*|ALuint|ALCdevice|GLuint|GLenum|dt[A-Z][A-Za-z]+)\b')"

# Game modules: each folder's CMakeLists names the game modules it stands on (DEPS
# game_X); a module includes only itself, game/core and those, game/core stands on no
# other game module, and the declared needs form no circle.
declare -A deps
for dir in game/*/; do
    mod=$(basename "$dir")
    [ -f "$dir/CMakeLists.txt" ] || continue
    deps[$mod]=$(tr '\n' ' ' < "$dir/CMakeLists.txt" | grep -oE 'game_[a-z]+' | sed 's/^game_//' |
                 grep -vx "$mod" | sort -u | tr '\n' ' ')
done
report "game/ CMake files declare USES (a way around a circle):" "$(grep -nw USES game/*/CMakeLists.txt)"
report "game/core stands on a game module:" "$( [ -n "${deps[core]:-}" ] && echo "game/core: ${deps[core]}")"
undeclared=""
for mod in "${!deps[@]}"; do
    for peer in $(grep -rhoE '#include\s*"game/[a-z]+/' "game/$mod" | sed -E 's|.*"game/([a-z]+)/|\1|' | sort -u); do
        [ "$peer" = "$mod" ] || [ "$peer" = core ] && continue
        case " ${deps[$mod]} " in *" $peer "*) ;; *)
            undeclared+="game/$mod includes game/$peer without declaring game_$peer"$'\n' ;;
        esac
    done
done
report "game modules include peers they do not declare:" "${undeclared%$'\n'}"
# Depth-first search for a circle among the declared needs.
declare -A state
circle=""
visit() {
    local m=$1
    state[$m]=active
    for d in ${deps[$m]:-}; do
        if [ "${state[$d]:-}" = active ]; then circle+="game_$m -> game_$d"$'\n'
        elif [ -z "${state[$d]:-}" ]; then visit "$d"; fi
    done
    state[$m]=done
}
for mod in "${!deps[@]}"; do [ -z "${state[$mod]:-}" ] && visit "$mod"; done
report "game modules need each other in a circle:" "${circle%$'\n'}"

# The JSON library stays in sources and the source-only codec headers (*Codec.h, *Codecs.h).
report "public engine or game headers pull in the JSON library:" \
    "$(find engine game -name '*.h' ! -name '*Codec.h' ! -name '*Codecs.h' -print0 |
       xargs -0 grep -nE '#include\s*([<"]nlohmann/json\.hpp|"[^"]*Codecs?\.h")')"

if [ "$fail" -eq 0 ]; then echo "layers: clean"; fi
exit "$fail"
