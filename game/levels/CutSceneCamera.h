#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace game::levels {

// A level's opening fly-through: a camera (drawn over the player's) that glides through
// its waypoints in `duration` seconds of game time, easing in and out, looking at
// `lookTarget` (or along its path without one). The level's cut-scene end calls
// EndCutScene, which switches the camera off and hands the view back to the player.
class CutSceneCamera : public engine::core::Behaviour {
public:
    std::vector<engine::core::Ref<engine::core::GameObject>> waypoints;
    engine::core::Ref<engine::core::GameObject> lookTarget;
    float duration = 5;  // seconds from the level's start to the last waypoint

    void Start() override;
    void Update() override;
    void EndCutScene();

    // The point `fraction` (0..1) of the way along the path through `points`.
    static common::Vec3 PointAlong(const std::vector<common::Vec3>& points, float fraction);

private:
    void Place();
    float elapsed_ = 0;
};

}  // namespace game::levels
