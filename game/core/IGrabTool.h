#pragma once

namespace game::core {

// The grab tool that pulls loose bodies on a spring while "Fire1" is held without a gun.
// Found like the weapon hand (IWeaponHand.h), once at Start on the player object or its
// descendants. Without one, "Fire1" without a gun grabs nothing. The aim point is the
// controller's own (it casts the camera ray itself), so it never depends on this tool.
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
};

}  // namespace game::core
