/*
 * Holds a loose body on a spring in front of the player's camera. GrabObject is called repeatedly:
 * objectGrabbing decides whether a call searches for a body or moves the hold point. The joint and
 * the line are components added to the held body, not to the player, and StopGrab has to destroy
 * both. DrawGrabbing only eases the two line ends toward the body and the hold point.
 */
#include "game/player/GrabTool.h"

#include <string>

#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/render/LineRenderer.h"
#include "game/player/PlayerBody.h"

namespace game::player {

using common::Vec3;

void GrabTool::Awake() { player_ = GetComponent<PlayerBody>(); }

void GrabTool::GrabObject() {
    if (!objectGrabbing) StartGrab();
    else HoldGrab();
}

void GrabTool::StartGrab() {
    if (!player_ || !player_->playerCam) return;
    auto* physics = world().Get<engine::physics::PhysicsWorld>();
    if (!physics) return;
    const engine::core::Transform& cam = *player_->playerCam;
    for (const auto& hit : physics->RaycastAll(cam.position(), cam.forward(), kReach, player_->whatIsGrabbable)) {
        Log("testing on: " + std::to_string(hit.gameObject().layer()));
        // Static geometry has no rigidbody and is passed over; the first hit that has one ends the
        // search.
        if (!hit.rigidbody) continue;
        objectGrabbing = hit.rigidbody;
        grabPoint = hit.point;
        engine::core::GameObject& held = hit.rigidbody->gameObject();
        auto& joint = held.AddComponent<engine::physics::SpringJoint>();
        // Off because the anchor is set by hand, here and in HoldGrab.
        joint.autoConfigureConnectedAnchor = false;
        // Aimed at the hold point at once: left at the origin until the next frame, the
        // spring would yank the body toward the world origin for a step.
        joint.connectedAnchor = cam.position() + cam.forward() * kHoldDistance;
        // Zero rest length pulls the body right to the hold point: one caught at 8 units comes in
        // to 5.5, one at 3 is pushed out.
        joint.minDistance = 0;
        joint.maxDistance = 0;
        joint.damper = 4;
        joint.spring = 40;
        joint.massScale = 5;
        grabJoint = &joint;
        // Extra drag damps swinging and spinning while held; StopGrab sets fixed values again.
        hit.rigidbody->drag = 1;
        hit.rigidbody->angularDrag = 5;
        previousLookdir = cam.forward();
        // No material: the line draws with "Sprites/Default".
        auto& line = held.AddComponent<engine::render::LineRenderer>();
        line.SetPositionCount(2);
        line.startWidth = 0.05f;
        line.numCapVertices = 10;
        line.numCornerVertices = 10;
        grabLr = &line;
        return;
    }
}

void GrabTool::HoldGrab() {
    const engine::core::Transform& cam = *player_->playerCam;
    if (grabJoint) grabJoint->connectedAnchor = cam.position() + cam.forward() * kHoldDistance;
    if (grabLr) {
        grabLr->startWidth = 0;
        // At a speed of 20 the hand end is 0.15 wide.
        grabLr->endWidth = objectGrabbing->velocity().magnitude() * 0.0075f;
    }
    previousLookdir = cam.forward();
}

void GrabTool::DrawGrabbing() {
    if (!objectGrabbing || !grabJoint || !grabLr) return;
    // Easing factor for this frame: 0.75 at 60 frames per second.
    const float t = time().deltaTime * 45;
    myGrabPoint = common::Lerp(myGrabPoint, objectGrabbing->transform().position(), t);
    myHandPoint = common::Lerp(myHandPoint, grabJoint->connectedAnchor, t);
    grabLr->SetPosition(0, myGrabPoint);
    grabLr->SetPosition(1, myHandPoint);
}

void GrabTool::StopGrab() {
    // Destroyed before the references are cleared, as they are the only handles kept here to the
    // added components.
    if (grabJoint) world().Destroy(*grabJoint);
    if (grabLr) world().Destroy(*grabLr);
    grabJoint = nullptr;
    grabLr = nullptr;
    if (objectGrabbing) {
        objectGrabbing->angularDrag = 0.05f;
        objectGrabbing->drag = 0;
    }
    // Returns the tool to idle; the next GrabObject searches again.
    objectGrabbing = nullptr;
}

KINETIC_TYPE(GrabTool, engine::core::Behaviour) {
    t.field("objectGrabbing", &GrabTool::objectGrabbing);
    t.field("myGrabPoint", &GrabTool::myGrabPoint);
    t.field("myHandPoint", &GrabTool::myHandPoint);
    t.field("grabPoint", &GrabTool::grabPoint);
}

}  // namespace game::player
