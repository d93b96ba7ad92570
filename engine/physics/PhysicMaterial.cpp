/*
 * Merges the friction or bounce values of two touching surfaces into one number, and registers the
 * material's fields and mode names for reflection. Combine asks Priority which side's mode
 * applies, then uses that mode on both values.
 */
#include "engine/physics/PhysicMaterial.h"

#include <algorithm>
#include "engine/core/FieldCodecs.h"

using engine::physics::PhysicMaterial;
using engine::physics::PhysicMaterialCombine;

// These strings are what scene data writes for a mode, so renaming one breaks existing scenes.
KINETIC_ENUM(PhysicMaterialCombine, {PhysicMaterialCombine::Average, "Average"},
             {PhysicMaterialCombine::Minimum, "Minimum"}, {PhysicMaterialCombine::Multiply, "Multiply"},
             {PhysicMaterialCombine::Maximum, "Maximum"})

namespace engine::physics {

namespace {
// Priority of the modes when the two sides disagree (higher wins).
int Priority(PhysicMaterialCombine m) {
    switch (m) {
        case PhysicMaterialCombine::Average: return 0;
        case PhysicMaterialCombine::Minimum: return 1;
        case PhysicMaterialCombine::Multiply: return 2;
        case PhysicMaterialCombine::Maximum: return 3;
    }
    // Reached only by a value outside the enumerators, which then ranks like Average.
    return 0;
}
}  // namespace

float PhysicMaterial::Combine(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB) {
    // Priorities differ for each mode, so a tie means equal modes and swapping the sides gives the
    // same result. For 0.6 with Average and 0 with Minimum, Minimum wins and the result is 0;
    // Average would give 0.3.
    const PhysicMaterialCombine mode = Priority(modeA) >= Priority(modeB) ? modeA : modeB;
    switch (mode) {
        case PhysicMaterialCombine::Average: return (a + b) * 0.5f;
        case PhysicMaterialCombine::Minimum: return std::min(a, b);
        case PhysicMaterialCombine::Multiply: return a * b;
        case PhysicMaterialCombine::Maximum: return std::max(a, b);
    }
    return (a + b) * 0.5f;
}

KINETIC_TYPE(PhysicMaterial, void) {
    t.field("dynamicFriction", &PhysicMaterial::dynamicFriction);
    t.field("staticFriction", &PhysicMaterial::staticFriction);
    t.field("bounciness", &PhysicMaterial::bounciness);
    t.field("frictionCombine", &PhysicMaterial::frictionCombine);
    t.field("bounceCombine", &PhysicMaterial::bounceCombine);
}

}  // namespace engine::physics
