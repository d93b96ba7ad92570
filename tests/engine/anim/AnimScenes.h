#pragma once
// The enemy-sized rig the animation tests and benchmarks pose: eleven limbs in the
// ragdoll's order, laid out as content/prefabs/Enemy.json has them (flat below the root,
// the arms under shoulder pivots), named as content/animators/Enemy.json expects.
#include <array>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine::anim::scenes {

// Limb paths below the rig's root, in ragdoll order (0 is the root limb).
inline const std::array<const char*, 11>& EnemyLimbs() {
    static const std::array<const char*, 11> limbs = {
        "Hips",  "UpperLegL", "LowerLegL", "UpperLegR", "LowerLegR", "Torso", "ShoulderL/UpperArmL",
        "ShoulderL/ForeArmL", "ShoulderR/UpperArmR", "ShoulderR/ForeArmR", "Head"};
    return limbs;
}

// A root object with the eleven limbs (and the shoulder pivots) as plain transforms.
inline core::GameObject& AddEnemyRig(core::World& w, const std::string& name) {
    auto& root = w.CreateObject(name);
    for (const char* side : {"ShoulderL", "ShoulderR"}) {
        auto& shoulder = w.CreateObject(side, &root.transform());
        shoulder.transform().SetLocalPosition({side[8] == 'L' ? -0.29f : 0.29f, 0.62f, 0});
        shoulder.transform().SetLocalRotation(common::Quat::fromEuler(90, 0, 0));
    }
    for (const char* path : EnemyLimbs()) {
        const std::string p(path);
        const auto slash = p.rfind('/');
        core::Transform* parent = slash == std::string::npos ? &root.transform() : root.transform().Find(p.substr(0, slash));
        w.CreateObject(p.substr(slash + 1), parent);
    }
    return root;
}

}  // namespace engine::anim::scenes
