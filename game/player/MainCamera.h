#pragma once
#include "engine/core/Behaviour.h"

namespace game::player {

// On each scene's main camera: hands the camera's low-pass and distortion filters
// (either may be missing) to the slow-motion effect. It does so at Start, when every
// object of the scene, the effect included, has been created.
class MainCamera final : public engine::core::Behaviour {
public:
    void Start() override;
};

}  // namespace game::player
