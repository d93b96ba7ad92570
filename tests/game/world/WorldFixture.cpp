/*
 * Builds a living enemy from a table of eleven limb boxes, for tests that later turn it into a
 * ragdoll. One pass creates the limbs under a kinematic root, a second gives all but the first a
 * joint, and the controller is added last and handed the limbs in table order. That order is the
 * contract: masses, joint axes and the controller's joint table all go by the limb's index.
 */
#include "tests/game/world/WorldFixture.h"

#include "engine/core/FieldCodecs.h"
#include "engine/physics/CharacterJoint.h"
#include "game/world/RagdollController.h"

namespace game::world {

namespace {

struct LimbShape {
    const char* name;
    common::Vec3 position;  // above the feet
    // Used as the scale of a box: the torso, 0.5 high at 1.4, spans 1.15 to 1.65.
    common::Vec3 size;
};

// Root limb, legs, torso, arms, head: the order the joint table is written for.
constexpr LimbShape kLimbs[11] = {
    {"Hips", {0, 1.0f, 0}, {0.35f, 0.2f, 0.2f}},       {"UpperLegL", {-0.1f, 0.7f, 0}, {0.14f, 0.4f, 0.14f}},
    {"LowerLegL", {-0.1f, 0.3f, 0}, {0.12f, 0.4f, 0.12f}}, {"UpperLegR", {0.1f, 0.7f, 0}, {0.14f, 0.4f, 0.14f}},
    {"LowerLegR", {0.1f, 0.3f, 0}, {0.12f, 0.4f, 0.12f}}, {"Torso", {0, 1.4f, 0}, {0.4f, 0.5f, 0.25f}},
    {"UpperArmL", {-0.3f, 1.45f, 0}, {0.1f, 0.35f, 0.1f}}, {"ForeArmL", {-0.3f, 1.1f, 0}, {0.09f, 0.35f, 0.09f}},
    {"UpperArmR", {0.3f, 1.45f, 0}, {0.1f, 0.35f, 0.1f}}, {"ForeArmR", {0.3f, 1.1f, 0}, {0.09f, 0.35f, 0.09f}},
    {"Head", {0, 1.85f, 0}, {0.25f, 0.25f, 0.25f}},
};

}  // namespace

RagdollBody BuildRagdoll(engine::core::World& world, const std::string& name, common::Vec3 feet) {
    const int enemy = *world.project().LayerIndex("Enemy");
    RagdollBody body;
    auto& root = world.CreateObject(name);
    root.SetLayer(enemy);
    root.transform().SetPosition(feet);
    root.AddComponent<engine::physics::Rigidbody>().SetIsKinematic(true);
    body.root = &root;
    for (int i = 0; i < 11; ++i) {
        const LimbShape& s = kLimbs[i];
        auto& limb = world.CreateObject(s.name, &root.transform());
        limb.SetLayer(enemy);
        if (i == 5) limb.tag = "Enemy";
        limb.transform().SetLocalPosition(s.position);
        limb.transform().SetLocalScale(s.size);
        limb.AddComponent<engine::physics::BoxCollider>();
        limb.AddComponent<engine::physics::Rigidbody>().SetMass(1 + i / 10.0f);
        body.limbs.push_back(&limb);
    }
    // connectedBody stays unset here; the parent of each limb comes from FindConnectedBody at the
    // switch.
    for (int i = 1; i < 11; ++i) {
        auto& joint = body.limbs[static_cast<size_t>(i)]->AddComponent<engine::physics::CharacterJoint>();
        joint.axis = {static_cast<float>(i), 0, 0};
        joint.swingAxis = {0, static_cast<float>(i), 0};
        joint.anchor = {0, 0.5f, static_cast<float>(i) / 100};
    }
    auto& ragdoll = root.AddComponent<RagdollController>();
    // Filled after AddComponent has returned, so the controller can read its limbs only from then
    // on; callers step the world before they throw the switch.
    for (auto* limb : body.limbs) ragdoll.limbs.emplace_back(limb);
    return body;
}

}  // namespace game::world
