#pragma once
// Small physics worlds shared by the physics tests and benchmarks.
#include <string>

#include "common/Vec3.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine::physics::scenes {

using common::Vec3;

// A box; `mass` 0 makes it static.
inline engine::core::GameObject& AddBox(engine::core::World& w, const std::string& name, Vec3 position,
                                        Vec3 size = Vec3::one(), float mass = 1, int layer = 0) {
    auto& go = w.CreateObject(name);
    go.SetLayer(layer);
    go.transform().SetPosition(position);
    go.AddComponent<BoxCollider>().SetSize(size);
    if (mass > 0) go.AddComponent<Rigidbody>().SetMass(mass);
    return go;
}

inline engine::core::GameObject& AddBall(engine::core::World& w, const std::string& name, Vec3 position,
                                         float radius = 0.5f, float mass = 1, int layer = 0) {
    auto& go = w.CreateObject(name);
    go.SetLayer(layer);
    go.transform().SetPosition(position);
    go.AddComponent<SphereCollider>().SetRadius(radius);
    if (mass > 0) go.AddComponent<Rigidbody>().SetMass(mass);
    return go;
}

// A static slab whose top face is y = 0.
inline engine::core::GameObject& AddFloor(engine::core::World& w, float halfSize = 50, int layer = 0) {
    return AddBox(w, "Floor", {0, -0.5f, 0}, {2 * halfSize, 1, 2 * halfSize}, 0, layer);
}

// `count` unit boxes in a square grid 1.5 m apart, resting just above the floor.
inline Vec3 GridSlot(int i, int count, float height = 0.5f) {
    int side = 1;
    while (side * side < count) ++side;
    const float offset = (side - 1) * 0.75f;
    return {(i % side) * 1.5f - offset, height, (i / side) * 1.5f - offset};
}

// A level-sized scatter of static boxes (deterministic), in a 200 m square.
inline Vec3 LevelSlot(int i) {
    const unsigned h = static_cast<unsigned>(i) * 2654435761u;
    return {static_cast<float>(h % 200u) - 100.0f, static_cast<float>((h >> 8) % 6u),
            static_cast<float>((h >> 16) % 200u) - 100.0f};
}

}  // namespace engine::physics::scenes
