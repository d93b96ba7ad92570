// The action meter that opens the muffled audio with speed, and explosion hits.
#include "engine/core/World.h"
#include "game/player/Ease.h"
#include "game/player/PlayerMovement.h"

namespace game::player {

void PlayerMovement::UpdateActionMeter() {
    float target = 0.09f;
    const bool playing = floor_->run.playing;
    if (Speed() > 15 && !(dead && playing)) target = 1;
    Ease(actionMeter, target, vel, 0.7f, time().deltaTime);
}

void PlayerMovement::Explode() {
    exploded = true;
    Invoke("StopExplosion", 0.1f);
}

}  // namespace game::player
