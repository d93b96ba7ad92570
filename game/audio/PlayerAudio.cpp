/*
 * Turns the player's speed into a target volume each frame, eases towards it and hands the result
 * to the two sources, foley in full and wind at half. Without a rigid body the update does
 * nothing.
 */
#include "game/audio/PlayerAudio.h"

#include <algorithm>

#include "common/Mathf.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameFloor.h"
#include "engine/core/FieldCodecs.h"

namespace game::audio {

void PlayerAudio::Start() { rb = gameObject().GetComponent<engine::physics::Rigidbody>(); }

void PlayerAudio::Update() {
    if (!rb) return;
    const auto& floor = game::core::GameFloor::Of(world());
    const float s = rb->velocity().magnitude();
    const bool grounded = floor.player && floor.player->IsGrounded();
    // On the ground only fast movement counts.
    const float x = grounded && s < 20 ? 0.0f : s;
    // On the ground at 35 m/s this is (35 - 20) / 30 = 0.5, and in the air 25 m/s gives the same.
    // Standing still gives about -0.67, as only the top is capped here.
    const float target = std::min((x - (grounded ? 20.0f : 10.0f)) / 30.0f, 1.0f);
    // Frozen time (the pause) holds the smoothing: a zero step would spoil the velocity.
    if (time().deltaTime > 0) currentVol = common::SmoothDamp(currentVol, target, volVel, 0.2f, time().deltaTime);
    if (floor.run.paused) {
        // Clearing the kept value also silences the wind below, and makes the easing resume from
        // zero after the pause.
        currentVol = 0;
        if (foley) foley->SetVolume(0);
    } else if (foley) {
        foley->SetVolume(currentVol);
    }
    if (wind) wind->SetVolume(currentVol * 0.5f);
}

KINETIC_TYPE(PlayerAudio, engine::core::Behaviour) {
    t.field("wind", &PlayerAudio::wind);
    t.field("foley", &PlayerAudio::foley);
    t.field("currentVol", &PlayerAudio::currentVol);
}

}  // namespace game::audio
