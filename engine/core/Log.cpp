/*
 * Writes each line to stderr while echo is on and keeps a copy while capture is on; Contains
 * searches those copies.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine::core {

void Log::Line(std::string_view text) {
    if (echo_) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (capture_) lines_.emplace_back(text);
}

bool Log::Contains(std::string_view text) const {
    for (auto& l : lines_)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace engine::core
