#pragma once
#include <cmath>
#include <string>

namespace game::levels {

// `v` rounded half away from zero, written with at least two digits ("05", "12", "100").
inline std::string TwoDigits(float v) {
    const long n = std::lround(v);
    return n < 10 ? "0" + std::to_string(n) : std::to_string(n);
}

}  // namespace game::levels
