#pragma once
#include <string>

#include "engine/core/Behaviour.h"

namespace game::levels {

// A menu button's target that opens a scene by name without touching the run state
// (the time-trial lobby from the plain main menu). Time scale goes back to 1 first,
// as on every scene change.
class SceneButton : public engine::core::Behaviour {
public:
    void LoadScene(const std::string& name);
};

}  // namespace game::levels
