/*
 * Loads JSON scenes into the fixture's world and checks that the physics components come out with
 * the declared values, then runs the simulation to show that the loaded bodies really collide. A
 * second scene with a misspelt field must be refused.
 */
#include "engine/core/SceneManager.h"
#include <nlohmann/json.hpp>
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SpringJoint.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::physics {
namespace {

TEST_F(PhysicsTest, SceneFilesDeclareBodiesCollidersMaterialsAndJoints) {
    // The floor's centre is at -0.5 and its height is 1, so its top lies at y = 0.
    const auto doc = engine::core::Json::parse(R"({
      "objects": [
        { "name": "Floor", "position": [0, -0.5, 0],
          "components": [ { "type": "BoxCollider", "size": [20, 1, 20],
                            "material": { "dynamicFriction": 0, "frictionCombine": "Minimum" } } ] },
        { "name": "Crate", "id": "crate", "position": [0, 3, 0],
          "components": [ { "type": "Rigidbody", "mass": 2, "drag": 0.5, "interpolation": "Interpolate" },
                          { "type": "BoxCollider", "center": [0, 0.25, 0], "size": [1, 1.5, 1] } ] },
        { "name": "Anchor", "position": [5, 3, 0],
          "components": [ { "type": "Rigidbody", "isKinematic": true },
                          { "type": "CapsuleCollider", "radius": 0.25, "height": 1, "direction": 2 },
                          { "type": "SpringJoint", "connectedBody": "#crate", "spring": 20, "maxDistance": 1 } ] }
      ]
    })");
    world.scenes().LoadNowFromJson(doc, "Physics");
    auto* crate = world.Find("Crate");
    ASSERT_NE(crate, nullptr);
    auto& rb = *crate->GetComponent<Rigidbody>();
    EXPECT_EQ(rb.mass(), 2);
    EXPECT_EQ(rb.drag, 0.5f);
    EXPECT_EQ(rb.interpolation, RigidbodyInterpolation::Interpolate);
    auto& box = *crate->GetComponent<BoxCollider>();
    EXPECT_EQ(box.size(), Vec3(1, 1.5f, 1));
    auto& floorBox = *world.Find("Floor")->GetComponent<BoxCollider>();
    EXPECT_EQ(floorBox.material().dynamicFriction, 0);
    EXPECT_EQ(floorBox.material().frictionCombine, PhysicMaterialCombine::Minimum);
    // The file does not give this value: a material that sets only some fields keeps the default
    // for the others.
    EXPECT_EQ(floorBox.material().staticFriction, 0.6f);
    auto& spring = *world.Find("Anchor")->GetComponent<SpringJoint>();
    // "#crate" names the object's id, not its name "Crate", and the joint ends up holding that
    // object's Rigidbody.
    EXPECT_EQ(spring.connectedBody.get(), &rb);
    EXPECT_TRUE(world.Find("Anchor")->GetComponent<Rigidbody>()->isKinematic());
    // Three seconds for the crate to fall and settle. Only its height is checked, since the spring
    // to the anchor can also draw it sideways.
    Steps(150);
    // The box reaches 0.5 m below the crate's origin.
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, SceneFilesRejectUnknownPhysicsFields) {
    // The type is valid and only "radiuss" is wrong, so the error can come from nothing but the
    // unknown field.
    const auto doc = engine::core::Json::parse(R"({
      "objects": [ { "name": "Bad", "components": [ { "type": "SphereCollider", "radiuss": 2 } ] } ] })");
    EXPECT_THROW(world.scenes().LoadNowFromJson(doc, "Bad"), engine::core::ContentError);
}

}  // namespace
}  // namespace engine::physics
