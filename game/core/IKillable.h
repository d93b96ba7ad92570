#pragma once
#include "common/Vec3.h"

namespace engine::core {
class GameObject;
}

namespace game::core {

// Something that dies as a ragdoll when a bullet, a thrown pickup, a fast prop, an
// explosion or the player's own flying body hits it (an enemy). It is served by a
// component on the root object of the shapes that can be hit.
class IKillable {
public:
    virtual ~IKillable() = default;

    virtual bool IsDead() const = 0;
    // The kill protocol: the body goes limp with `force` on its limbs, then the held
    // gun drops with `gunDrop` as its throw. Calling it on a dead one does nothing.
    virtual void Kill(common::Vec3 force, common::Vec3 gunDrop) = 0;
};

// The killable on the root object of `touched`, or null.
IKillable* FindKillable(engine::core::GameObject& touched);

}  // namespace game::core
