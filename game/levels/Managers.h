#pragma once
#include "engine/core/Behaviour.h"

namespace game::levels {

// The root of the time-trial managers (loop, stopwatch, panels, sounds): before its
// first frame it keeps its object across scene loads, sets time scale 1, asks for
// 240 frames per second and switches vertical sync off. A copy that arrives with a
// scene while an older one lives on removes itself at once, so every scene (the lobby
// and each map) can hold the managers and still only one set runs.
class Managers : public engine::core::Behaviour {
public:
    // Declared for the scenes' sake; nothing sets it.
    static inline Managers* Instance = nullptr;

    void Awake() override;
    void Start() override;
};

}  // namespace game::levels
