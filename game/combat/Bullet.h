#pragma once
#include "common/Color.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/core/IBullet.h"

namespace engine::physics {
class Rigidbody;
}

namespace game::combat {

// A projectile that a ranged weapon colours and arms. It acts on its first contact
// only (`done`): an explosive one turns into an explosion there; any other leaves its
// hit sound, kills an enemy it touches (ragdoll pushed along the direction it was fired
// in, gun dropped), confirms a player's hit with the hit marker, and cancels out against
// a bullet of another template. Then it is removed; two copies of one template that
// meet both fly on, inert.
class Bullet final : public engine::core::Behaviour, public game::core::IBullet {
public:
    bool changeCol = false;  // SetBullet also recolours every sprite
    bool player = false;     // fired by the player
    float damage = 0;
    float push = 0;
    bool done = false;       // the first contact has been handled
    common::Color col{0, 0, 0, 0};
    bool explosive = false;  // explodes on contact instead of hitting
    engine::core::Ref<engine::physics::Rigidbody> rb;

    bool FiredByPlayer() const override { return player; }

    // Stores the values and paints the sprites (when changeCol) and trails in `colour`.
    void SetBullet(float damage, float push, common::Color colour);

    void Awake() override;
    void Update() override;
    void OnCollisionEnter(const engine::core::Collision& collision) override;
};

}  // namespace game::combat
