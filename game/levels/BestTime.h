#pragma once
#include <string>

#include "engine/core/Behaviour.h"

namespace game::levels {

// A lobby label beside a map's button: "Best 00:36:38", the map's stored best time, or
// nothing before its first win. Written into the text label on its own object when shown.
class BestTime : public engine::core::Behaviour {
public:
    std::string map;  // the map's scene name

    void OnEnable() override;
};

}  // namespace game::levels
