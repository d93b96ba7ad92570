#pragma once
#include <string>

namespace game::core {

// A loading screen's percentage: whole percent followed by "%" ("0%", "45%").
inline std::string LoadingPercentText(float progress) {
    // In float, as the bar holds it: 0.89 x 100 is 89, where a double product would be
    // a hair below it.
    const float percent = progress * 100.0f;
    return std::to_string(static_cast<int>(percent)) + "%";
}

}  // namespace game::core
