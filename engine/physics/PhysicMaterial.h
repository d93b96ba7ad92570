#pragma once
#include "engine/core/Reflection.h"

namespace engine::physics {

// How two materials' values are combined; when the two colliders disagree the
// higher mode wins: Maximum > Multiply > Minimum > Average.
enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };

// Surface response of a collider. A scene gives it as a nested object:
// "material": {"dynamicFriction": 0, "frictionCombine": "Minimum"}.
struct PhysicMaterial {
    KINETIC_REFLECTED;
    float dynamicFriction = 0.6f;  // the coefficient the solver uses
    float staticFriction = 0.6f;   // kept for content; the solver has a single coefficient
    float bounciness = 0.0f;       // 0..1
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    // The combined value of a pair (a's and b's value with their modes).
    static float Combine(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB);
};

}  // namespace engine::physics
