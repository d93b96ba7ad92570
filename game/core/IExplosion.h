#pragma once

namespace engine::core {
class GameObject;
}

namespace game::core {

// An explosion as its spawners reach it: a bullet or a barrel marks whether the player
// set it off (only the player's explosions ask for slow motion). The explosion
// component of the effect template serves it.
class IExplosion {
public:
    virtual ~IExplosion() = default;
    virtual void SetPlayer(bool player) = 0;
};

// The explosion on `effect` or among its descendants, or null.
IExplosion* FindExplosion(engine::core::GameObject& effect);

}  // namespace game::core
