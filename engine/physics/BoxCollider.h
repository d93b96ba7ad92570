#pragma once
#include "engine/physics/Collider.h"

namespace engine::physics {

// A box of `size` (local units, scaled by the object) centred on `center` (local).
class BoxCollider final : public Collider {
public:
    Vec3 center() const { return center_; }
    void SetCenter(Vec3 c);
    Vec3 size() const { return size_; }
    void SetSize(Vec3 s);
    Kind kind() const override { return Kind::Box; }

private:
    Vec3 center_;
    Vec3 size_ = Vec3::one();
};

}  // namespace engine::physics
