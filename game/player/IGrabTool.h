#pragma once
#include "common/Vec3.h"

namespace game::player {

// What reaches out from the camera: the aim point that shots and throws go to, and the
// grab tool that pulls loose bodies on a spring while "Fire1" is held without a gun.
// Found like the weapon hand (IWeaponHand.h), once at Start on the player object or its
// descendants. Without one, "Fire1" without a gun grabs nothing and the aim point is
// straight ahead of the camera (see PlayerMovement::HitPoint).
class IGrabTool {
public:
    virtual ~IGrabTool() = default;

    // Every frame "Fire1" is held without a gun: starts a grab or keeps holding.
    virtual void GrabObject() = 0;
    // "Fire1" went up while a body is held.
    virtual void StopGrab() = 0;
    virtual bool IsGrabbing() const = 0;
    // Updates the grab line; called from Update and again from LateUpdate.
    virtual void DrawGrabbing() = 0;
    // The world point the camera aims at.
    virtual common::Vec3 HitPoint() = 0;
};

}  // namespace game::player
