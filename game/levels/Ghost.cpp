/*
 * Moves a figure along a recorded track by the stopwatch: each Update applies the option, looks up
 * the pose for the current time and places the figure there.
 */
#include "game/levels/Ghost.h"

#include "common/Quat.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/levels/GhostOption.h"
#include "game/levels/Timer.h"
#include "engine/core/FieldCodecs.h"

namespace game::levels {

void Ghost::Follow(GhostTrack track) {
    track_ = std::move(track);
    Update();
}

void Ghost::Update() {
    // The option may change in the pause menu: the figure goes at once.
    Show(GhostOption::On(world()));
    if (track_.poses.empty()) return;
    const GhostTrack::Pose pose = track_.At(Timer::Instance ? Timer::Instance->GetTimer() : 0);
    transform().SetPositionAndRotation(pose.position, common::Quat::fromEuler(0, pose.yaw, 0));
}

void Ghost::Show(bool on) {
    if (on == shown_) return;
    shown_ = on;
    // Only the children are switched off, so this object stays active and its Update can notice
    // the option coming back on.
    for (engine::core::Transform* child : transform().children()) child->gameObject().SetActive(on);
}

KINETIC_TYPE(Ghost, engine::core::Behaviour) {}

}  // namespace game::levels
