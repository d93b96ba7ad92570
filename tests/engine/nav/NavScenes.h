#pragma once
// Small levels for the navigation tests and benchmarks: walkable floors on the "Ground"
// layer, walls on "Default" (obstacles), agents as plain objects.
#include <string>

#include "engine/core/FieldCodecs.h"
#include "common/Vec3.h"
#include "engine/core/GameObject.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"

namespace engine::nav::scenes {

using common::Vec3;

constexpr int kGround = 10;

// The project's layers as far as navigation cares.
inline core::ProjectSettings Project() {
    core::ProjectSettings p;
    p.layers[kGround] = "Ground";
    return p;
}

// A static box given by its centre and size.
inline core::GameObject& AddBlock(core::World& w, const std::string& name, Vec3 center, Vec3 size, int layer) {
    auto& go = w.CreateObject(name);
    go.SetLayer(layer);
    go.transform().SetPosition(center);
    go.AddComponent<physics::BoxCollider>().SetSize(size);
    return go;
}

// A walkable floor whose top is y = 0.
inline core::GameObject& AddFloor(core::World& w, float sizeX, float sizeZ, Vec3 center = {}, int layer = kGround) {
    return AddBlock(w, "Floor", center + Vec3{0, -0.5f, 0}, {sizeX, 1, sizeZ}, layer);
}

// A 2 m high obstacle standing on the floor.
inline core::GameObject& AddWall(core::World& w, Vec3 centerOnFloor, Vec3 size2d) {
    return AddBlock(w, "Wall", centerOnFloor + Vec3{0, 1, 0}, {size2d.x, 2, size2d.z}, 0);
}

inline NavMeshAgent& AddAgent(core::World& w, const std::string& name, Vec3 at) {
    auto& go = w.CreateObject(name);
    go.transform().SetPosition(at);
    return go.AddComponent<NavMeshAgent>();
}

// A level of `size` metres square with a grid of pillars and walls, the kind of ground the
// larger levels have (deterministic).
inline void AddArena(core::World& w, float size) {
    AddFloor(w, size, size);
    const int cells = static_cast<int>(size / 8);
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            const unsigned h = static_cast<unsigned>(i * 131 + j * 977) * 2654435761u;
            if (h % 3 == 0) continue;
            const Vec3 c{(i + 0.5f) * 8 - size / 2, 0, (j + 0.5f) * 8 - size / 2};
            const Vec3 s = (h >> 8) % 2 ? Vec3{4, 0, 1} : Vec3{1.5f, 0, 1.5f};
            AddWall(w, c, s);
        }
}

}  // namespace engine::nav::scenes
