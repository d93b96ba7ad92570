/*
 * Places the camera rig at the player's follow point in LateUpdate, after the frame's Update
 * calls, and applies the field of view when that setting changes.
 */
#include "game/player/MoveCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/core/GameFloor.h"
#include "engine/core/FieldCodecs.h"

namespace game::player {

using common::Vec3;

MoveCamera* MoveCamera::Instance = nullptr;

void MoveCamera::Awake() {
    Instance = this;
    // The callback captures this, so OnDestroy must reset the subscription.
    settingsSub_ = game::core::GameFloor::Of(world()).settingsChanged.Listen(
        [this](game::core::Setting which, const game::core::SettingsValues&) {
            if (which == game::core::Setting::Fov) UpdateFov();
        });
    if (transform().childCount() > 0)
        cam_ = transform().GetChild(0)->gameObject().GetComponentInChildren<engine::render::Camera>(true);
}

void MoveCamera::OnDestroy() {
    // Another camera may already have taken over Instance in its Awake; only the current holder
    // clears it.
    if (Instance == this) Instance = nullptr;
    settingsSub_.Reset();
}

void MoveCamera::UpdateFov() {
    const auto& settings = game::core::GameFloor::Of(world()).settings;
    if (settings.live && cam_) cam_->fieldOfView = settings.fov;
}

void MoveCamera::LateUpdate() {
    if (player) transform().SetPosition(FollowPoint());
}

Vec3 MoveCamera::FollowPoint() const {
    auto* body = player->gameObject().GetComponentInParent<engine::physics::Rigidbody>();
    // Without interpolation the body is drawn at its physics pose, so the plain position fits.
    if (!body || body->interpolation == engine::physics::RigidbodyInterpolation::None) return player->position();
    const engine::core::Transform& bodyTransform = body->transform();
    // Rebuilds the point on the drawn pose, which differs from the physics pose between steps. The
    // inverse transform divides by scale, so it is multiplied back: 3 units up on a body of scale
    // 2 gives 1.5, then 3 again.
    const Vec3 local =
        common::scale(bodyTransform.InverseTransformPoint(player->position()), bodyTransform.lossyScale());
    return body->renderPosition() + body->renderRotation() * local;
}

KINETIC_TYPE(MoveCamera, engine::core::Behaviour) {
    t.field("player", &MoveCamera::player);
    t.op("UpdateFov", &MoveCamera::UpdateFov);
}

}  // namespace game::player
