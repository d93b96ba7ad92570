#pragma once
#include "engine/physics/Collider.h"

namespace engine::physics {

// A sphere; its radius is scaled by the largest axis of the object's scale.
class SphereCollider final : public Collider {
public:
    Vec3 center() const { return center_; }
    void SetCenter(Vec3 c);
    float radius() const { return radius_; }
    void SetRadius(float r);
    Kind kind() const override { return Kind::Sphere; }

private:
    Vec3 center_;
    float radius_ = 0.5f;
};

}  // namespace engine::physics
