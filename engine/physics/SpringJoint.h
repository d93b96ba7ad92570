#pragma once
#include "engine/physics/Joint.h"

namespace engine::physics {

// Pulls the anchor toward the connected anchor with spring·(d − clamp(d, min, max)) along
// the line between them, damped by the relative speed along that line; no force while
// the distance is within [minDistance − tolerance, maxDistance + tolerance]. Read at
// every step.
class SpringJoint final : public Joint {
public:
    float spring = 10;       // N/m
    float damper = 0.2f;     // N·s/m
    float minDistance = 0;   // m
    float maxDistance = 0;   // m
    float tolerance = 0.025f;
    float massScale = 1;           // scales this body's inverse mass and inertia
    float connectedMassScale = 1;  // the same for the connected body
};

}  // namespace engine::physics
