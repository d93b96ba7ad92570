#pragma once
#include "engine/physics/Collider.h"

namespace engine::physics {

// A capsule along local axis `direction` (0 = X, 1 = Y, 2 = Z); `height` is the full
// length including both caps (never less than 2 * radius).
class CapsuleCollider final : public Collider {
public:
    Vec3 center() const { return center_; }
    void SetCenter(Vec3 c);
    float radius() const { return radius_; }
    void SetRadius(float r);
    float height() const { return height_; }
    void SetHeight(float h);
    int direction() const { return direction_; }
    void SetDirection(int axis);
    Kind kind() const override { return Kind::Capsule; }

private:
    Vec3 center_;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine::physics
