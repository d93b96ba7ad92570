#pragma once
// Input script lines with every frame number (a frame N or a range A-B) moved by
// `offset`, so that commands written from frame 0 play from a later world frame.
// Comments and blank lines are dropped.
#include <cstdint>
#include <sstream>
#include <string>

namespace testutil {

inline std::string ShiftedLines(std::istream& in, std::int64_t offset) {
    std::ostringstream out;
    std::string line;
    const auto shift = [offset](const std::string& n) { return std::to_string(std::stoll(n) + offset); };
    while (std::getline(in, line)) {
        const size_t begin = line.find_first_not_of(" \t");
        if (begin == std::string::npos || line[begin] == '#') continue;
        const size_t end = line.find_first_of(" \t", begin);
        const std::string frames = line.substr(begin, end - begin);
        const size_t dash = frames.find('-');
        const std::string moved = dash == std::string::npos
                                      ? shift(frames)
                                      : shift(frames.substr(0, dash)) + "-" + shift(frames.substr(dash + 1));
        out << moved << line.substr(end) << '\n';
    }
    return out.str();
}

inline std::string ShiftedLines(const std::string& text, std::int64_t offset) {
    std::istringstream in(text);
    return ShiftedLines(in, offset);
}

}  // namespace testutil
