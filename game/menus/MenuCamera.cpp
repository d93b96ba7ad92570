/*
 * Moves the menu camera by targets: a viewpoint call only stores a destination, and for three of
 * the four an orientation, and Update eases towards them each frame. Start has to run before any
 * viewpoint is chosen, because it turns the offsets into positions. A choice made in mid-glide
 * redirects the camera, with its speed carried over in `posVel`.
 */
#include "game/menus/MenuCamera.h"

#include "common/Mathf.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"
#include "engine/fx/CameraShaker.h"

namespace game::menus {

namespace {
constexpr float kSmoothTime = 0.4f;
constexpr float kTurnRate = 4;
}  // namespace

void MenuCamera::Start() {
    startPos = desiredPos = transform().position();
    // Adds the start in place, so it must happen once: from (0, 1, 0), `options` becomes (0, 4.6,
    // 8).
    options = startPos + options;
    play = startPos + play;
    about = startPos + about;
    if (auto* shaker = engine::fx::CameraShaker::Main(world())) shaker->StartShake(1, 0.04f, 0.1f);
    startRot = {0, 0, 0};
    playRot = {0, 90, 0};
    aboutRot = {-90, 0, 0};
}

void MenuCamera::Update() {
    const float dt = world().time().deltaTime;
    transform().SetPosition(common::SmoothDamp(transform().position(), desiredPos, posVel, kSmoothTime, dt));
    // Each frame covers a share of the remaining turn: 0.08 of it at 0.02 s.
    if (desiredRot) transform().SetRotation(common::Slerp(transform().rotation(), *desiredRot, dt * kTurnRate));
}

void MenuCamera::Main() {
    desiredPos = startPos;
    desiredRot = common::Quat::fromEuler(startRot);
}

void MenuCamera::Options() { desiredPos = options; }

void MenuCamera::Play() {
    desiredPos = play;
    desiredRot = common::Quat::fromEuler(playRot);
}

void MenuCamera::About() {
    desiredPos = about;
    desiredRot = common::Quat::fromEuler(aboutRot);
}

KINETIC_TYPE(MenuCamera, engine::core::Behaviour) {
    t.op("Main", &MenuCamera::Main);
    t.op("Options", &MenuCamera::Options);
    t.op("Play", &MenuCamera::Play);
    t.op("About", &MenuCamera::About);
}

}  // namespace game::menus
