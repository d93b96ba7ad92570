#include "game/player/MoveCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/settings/GameState.h"
#include "engine/core/FieldCodecs.h"

namespace game::player {

using common::Vec3;

MoveCamera* MoveCamera::Instance = nullptr;

void MoveCamera::Awake() {
    Instance = this;
    if (transform().childCount() > 0)
        cam_ = transform().GetChild(0)->gameObject().GetComponentInChildren<engine::render::Camera>(true);
}

void MoveCamera::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void MoveCamera::UpdateFov() {
    auto* settings = game::settings::GameState::Instance();
    if (settings && cam_) cam_->fieldOfView = settings->fov;
}

void MoveCamera::LateUpdate() {
    if (player) transform().SetPosition(FollowPoint());
}

Vec3 MoveCamera::FollowPoint() const {
    auto* body = player->gameObject().GetComponentInParent<engine::physics::Rigidbody>();
    if (!body || body->interpolation == engine::physics::RigidbodyInterpolation::None) return player->position();
    const engine::core::Transform& bodyTransform = body->transform();
    const Vec3 local =
        common::scale(bodyTransform.InverseTransformPoint(player->position()), bodyTransform.lossyScale());
    return body->renderPosition() + body->renderRotation() * local;
}

KINETIC_TYPE(MoveCamera, engine::core::Behaviour) {
    t.field("player", &MoveCamera::player);
    t.op("UpdateFov", &MoveCamera::UpdateFov);
}

}  // namespace game::player
