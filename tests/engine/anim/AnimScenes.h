#pragma once
// The enemy-sized rig the animation tests and benchmarks pose: eleven limbs in the
// ragdoll's order, named as content/animators/Enemy.json expects.
#include <array>
#include <string>

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine::anim::scenes {

// Limb paths below the rig's root, in ragdoll order (0 is the root limb).
inline const std::array<const char*, 11>& EnemyLimbs() {
    static const std::array<const char*, 11> limbs = {
        "Hips",          "Hips/LeftUpLeg", "Hips/LeftUpLeg/LeftLeg", "Hips/RightUpLeg", "Hips/RightUpLeg/RightLeg",
        "Hips/Torso",    "Hips/Torso/LeftArm", "Hips/Torso/LeftArm/LeftForeArm", "Hips/Torso/RightArm",
        "Hips/Torso/RightArm/RightForeArm", "Hips/Torso/Head"};
    return limbs;
}

// A root object with the eleven limbs as a plain transform hierarchy.
inline core::GameObject& AddEnemyRig(core::World& w, const std::string& name) {
    auto& root = w.CreateObject(name);
    for (const char* path : EnemyLimbs()) {
        const std::string p(path);
        const auto slash = p.rfind('/');
        core::Transform* parent = slash == std::string::npos ? &root.transform() : root.transform().Find(p.substr(0, slash));
        auto& limb = w.CreateObject(p.substr(slash + 1), parent);
        limb.transform().SetLocalPosition({0, slash == std::string::npos ? 1.0f : -0.4f, 0});
    }
    return root;
}

}  // namespace engine::anim::scenes
