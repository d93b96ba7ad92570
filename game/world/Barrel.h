#pragma once
#include "engine/core/Behaviour.h"

namespace game::world {

// An explosive prop. A "Bullet"-layer body that hits it sets it off at once (a blast
// counted as the player's when the player fired it); a "Bullet"-layer shape entering its
// trigger volume (another barrel's blast) sets it off 0.2 s later, never as the player's.
// It goes off once: later contacts and volumes while it waits or after it has gone off
// change nothing, so a chain of barrels never makes two blasts of one barrel.
class Barrel final : public engine::core::Behaviour {
public:
    bool done = false;  // set off (no behaviour reads it)

    // The delayed path: the blast and the barrel's removal.
    void Explode();

    void OnCollisionEnter(const engine::core::Collision& collision) override;
    void OnTriggerEnter(engine::physics::Collider& other) override;

private:
    // Spawns the blast where the barrel stands and removes the barrel; null when it has
    // already gone off or the scene has no explosion template.
    engine::core::GameObject* GoOff();

    bool goneOff_ = false;
};

}  // namespace game::world
