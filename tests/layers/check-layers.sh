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
# The JSON library stays in sources and the source-only codec headers (*Codec.h, *Codecs.h).
report "public engine or game headers pull in the JSON library:" \
    "$(find engine game -name '*.h' ! -name '*Codec.h' ! -name '*Codecs.h' -print0 |
       xargs -0 grep -nE '#include\s*([<"]nlohmann/json\.hpp|"[^"]*Codecs?\.h")')"
if [ "$fail" -eq 0 ]; then echo "layers: clean"; fi
exit "$fail"
