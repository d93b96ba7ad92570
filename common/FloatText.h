#pragma once
#include <charconv>
#include <string>

namespace common {

// The shortest text that reads back as the same float ("0.5", "1", "1e+30"); "nan" and
// "inf" for those.
inline std::string FloatText(float v) {
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

}  // namespace common
