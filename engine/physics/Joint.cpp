/*
 * Connects joints to the physics world and sets their second anchor. Enabling hands the joint to
 * the world's implementation, disabling withdraws it, and ConfigureConnectedAnchor remembers in
 * JointState which connected body it last ran for.
 */
#include "engine/physics/Joint.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsPrivate.h"
#include "engine/physics/Rigidbody.h"
#include "engine/core/FieldCodecs.h"

namespace engine::physics {

Joint::Joint() = default;
Joint::~Joint() = default;

void Joint::OnEnable() {
    if (auto* physics = world().Get<PhysicsWorld>()) physics->impl().AddJoint(*this);
}

void Joint::OnDisable() {
    if (state_) state_->world->RemoveJoint(*this);
}

void ConfigureConnectedAnchor(Joint& j, Rigidbody& body, Rigidbody* connected) {
    JointState& js = *j.state();
    // A null connected body alone is ambiguous: configuredWithBody tells a joint that was always
    // tied to the world from one whose body is gone.
    const bool changed = !js.configured || js.configuredWithBody != (connected != nullptr) ||
                         js.configuredFor.get() != connected;
    if (!changed) return;
    js.configured = true;
    js.configuredFor = connected;
    js.configuredWithBody = connected != nullptr;
    // The new body is recorded even with the option off, so switching it on later changes nothing
    // until the connected body changes.
    if (!j.autoConfigureConnectedAnchor) return;
    const common::Vec3 worldAnchor = body.transform().TransformPoint(j.anchor);
    // With no rotation or scale, a body at y 5 with anchor y 1 gives world y 6; a connected body
    // at y 10 then gets y -4.
    j.connectedAnchor = connected ? connected->transform().InverseTransformPoint(worldAnchor) : worldAnchor;
}

KINETIC_TYPE(Joint, engine::core::Component) {
    t.field("connectedBody", &Joint::connectedBody);
    t.field("anchor", &Joint::anchor);
    t.field("connectedAnchor", &Joint::connectedAnchor);
    t.field("autoConfigureConnectedAnchor", &Joint::autoConfigureConnectedAnchor);
    t.field("enableCollision", &Joint::enableCollision);
}

}  // namespace engine::physics
