#pragma once
#include "common/Vec3.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/core/GameFloor.h"

namespace engine::render {
class Camera;
}

namespace game::player {

// The camera rig: a root-level holder that follows the player's eye point exactly
// (no smoothing, no offset). The player controller turns the pivot below it; the rig
// only moves. Its camera is the first Camera on or below the rig's first child (the
// pivot carries the camera object, which carries the shaker).
class MoveCamera final : public engine::core::Behaviour {
public:
    // The scene's rig; set when it is created, cleared when that one is removed.
    static MoveCamera* Instance;

    engine::core::Ref<engine::core::Transform> player;  // the point the rig follows

    engine::render::Camera* camera() const { return cam_.get(); }
    // Applies the live settings' field of view to the camera (on every change of it).
    void UpdateFov();

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    // Where `player` shows this frame: an interpolated body is drawn between physics
    // steps, and the camera must sit where the body is drawn or the view shudders.
    common::Vec3 FollowPoint() const;

    engine::core::Ref<engine::render::Camera> cam_;
    game::core::GameFloor::Event<game::core::Setting, const game::core::SettingsValues&>::Subscription settingsSub_;
};

}  // namespace game::player
