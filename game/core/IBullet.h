#pragma once

namespace engine::core {
class GameObject;
}

namespace game::core {

// A projectile as the things it hits see it: barrels ask whose it was, so that only the
// player's shot turns the blast into a slow-motion moment. Served by the projectile
// component on the bullet's object.
class IBullet {
public:
    virtual ~IBullet() = default;
    // Fired by the player (blue), not by an enemy (red).
    virtual bool FiredByPlayer() const = 0;
};

// The bullet on `touched` itself, or null.
IBullet* FindBullet(engine::core::GameObject& touched);

}  // namespace game::core
