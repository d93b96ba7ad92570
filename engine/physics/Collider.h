#pragma once
#include <cstdint>
#include <memory>

#include "common/Vec3.h"
#include "engine/core/Component.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/PhysicMaterial.h"

namespace engine::physics {

class Rigidbody;
struct ColliderState;

// A collision shape on an object. It belongs to the nearest Rigidbody on its object
// or above it (several colliders under one body form one compound body); without one
// it is static and follows its transform when moved. Triggers are separate volumes
// that report enter/exit and never push. Shape sizes follow the object's scale.
class Collider : public engine::core::Component {
public:
    using Vec3 = common::Vec3;
    enum class Kind { Box, Sphere, Capsule, Mesh };

    ~Collider() override;

    const PhysicMaterial& material() const { return material_; }
    void SetMaterial(const PhysicMaterial& m);

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool on);

    // The body this collider is part of, or null when static.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape (empty at the object's position while not simulated).
    Bounds bounds() const;
    // The point of the shape nearest `point`; `point` itself when it is inside, when
    // the collider is disabled, or for mesh colliders.
    Vec3 ClosestPoint(Vec3 point) const;

    virtual Kind kind() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTransformChanged() override;
    void OnTransformParentChanged() override;
    void OnLayerChanged() override;

    // Physics internals (null while not registered with a PhysicsWorld).
    ColliderState* state() const { return state_.get(); }

protected:
    Collider();
    // Subclasses call this when a shape parameter changed.
    void ShapeChanged();

private:
    friend struct ColliderState;
    PhysicMaterial material_;
    bool isTrigger_ = false;
    std::uint32_t id_ = 0;  // assigned when first simulated; keys pairs and ignores
    std::unique_ptr<ColliderState> state_;
};

}  // namespace engine::physics
