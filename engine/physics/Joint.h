#pragma once
#include <memory>

#include "common/Vec3.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::physics {

class Rigidbody;
struct JointState;

// Ties the Rigidbody on this object to `connectedBody`, or to a fixed point in the
// world when there is none. Inactive while this object has no body.
class Joint : public engine::core::Component {
public:
    using Vec3 = common::Vec3;

    ~Joint() override;

    engine::core::Ref<Rigidbody> connectedBody;
    Vec3 anchor;           // local to this body (object units)
    Vec3 connectedAnchor;  // local to the connected body, or world space without one
    // Sets connectedAnchor, when the joint starts or its connected body changes, so
    // that both anchors meet: the start pose is the rest pose.
    bool autoConfigureConnectedAnchor = true;
    bool enableCollision = false;  // collisions between the two bodies

    void OnEnable() override;
    void OnDisable() override;

    JointState* state() const { return state_.get(); }

protected:
    Joint();

private:
    friend struct JointState;
    std::unique_ptr<JointState> state_;
};

}  // namespace engine::physics
