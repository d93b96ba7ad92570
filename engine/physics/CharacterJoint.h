#pragma once
#include "engine/physics/Joint.h"

namespace engine::physics {

// A ball socket with a twist limit about `axis` and two swing limits (about `swingAxis`
// and about the axis orthogonal to both), relative to the pose at start. Angles in
// degrees. Changes after start rebuild the joint at the next step.
//
// May be added at run time (a ragdoll built at death): the joint forms at the next physics
// step from the poses of that moment, so set connectedBody, axis, anchor and swingAxis
// right after AddComponent. A zero axis falls back to X, a zero or parallel swingAxis to
// an axis orthogonal to it; a zero anchor puts the socket at this body's origin.
class CharacterJoint final : public Joint {
public:
    Vec3 axis{1, 0, 0};       // twist axis, local to this body
    Vec3 swingAxis{0, 1, 0};  // swing-1 axis, local to this body
    float lowTwistLimit = -20;
    float highTwistLimit = 70;
    float swing1Limit = 40;   // ± about swingAxis
    float swing2Limit = 40;   // ± about axis × swingAxis
};

}  // namespace engine::physics
