#pragma once

namespace engine::core {
class GameObject;
}

namespace game::core {

// A spawned blast, as its cause marks it: an explosion counted as the player's starts
// the player's slow motion for every enemy it kills. Served by the blast component of
// the explosion template (on its root or a child).
class IExplosion {
public:
    virtual ~IExplosion() = default;
    virtual void SetPlayer(bool player) = 0;
};

// The blast on `spawned` or its descendants, or null.
IExplosion* FindExplosion(engine::core::GameObject& spawned);

}  // namespace game::core
