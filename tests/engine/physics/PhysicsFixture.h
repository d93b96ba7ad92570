/*
 * Gives the physics tests a headless world with a PhysicsWorld subsystem, and a behaviour that
 * records contact callbacks. Tests derive from PhysicsTest, build a scene in world, advance it
 * with Steps and query physics. A Recorder added to an object can then be read for counts, order
 * and the last contact.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsScenes.h"

namespace engine::physics {

// Counts the callbacks a behaviour receives and keeps the last contact report.
struct Recorder : engine::core::Behaviour {
    int enters = 0, stays = 0, exits = 0, triggerEnters = 0, triggerExits = 0;
    engine::core::Collision last;
    std::vector<std::string> log;  // "enter Floor", "stay Floor", ...
    std::function<void(Recorder&, const engine::core::Collision&)> onEnter;

    void Note(const char* what, const engine::core::GameObject& other) { log.push_back(std::string(what) + " " + other.name); }
    void OnCollisionEnter(const engine::core::Collision& c) override {
        ++enters;
        // Stored by value, so a test can read the report after the callback has returned.
        last = c;
        Note("enter", *c.gameObject);
        // Runs last, so the hook sees the updated count, report and log. An empty std::function
        // would throw if called.
        if (onEnter) onEnter(*this, c);
    }
    void OnCollisionStay(const engine::core::Collision& c) override {
        ++stays;
        last = c;
        Note("stay", *c.gameObject);
    }
    // Leaves last alone, so it still holds the latest enter or stay report.
    void OnCollisionExit(const engine::core::Collision& c) override {
        ++exits;
        Note("exit", *c.gameObject);
    }
    void OnTriggerEnter(Collider& other) override {
        ++triggerEnters;
        Note("triggerEnter", other.gameObject());
    }
    void OnTriggerExit(Collider& other) override {
        ++triggerExits;
        Note("triggerExit", other.gameObject());
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    using Vec3 = common::Vec3;
    using GameObject = engine::core::GameObject;

    explicit PhysicsTest(engine::core::ProjectSettings project = {})
        : world({.contentDir = {}, .headless = true}, std::move(project)),
          physics(world.AddSubsystem<PhysicsWorld>(world)) {}

    // Frames of one fixed step each.
    void Steps(int n) {
        // 50 steps make one simulated second.
        for (int i = 0; i < n; ++i) world.Step(0.02f);
    }

    // Must stay declared before physics, which is initialised from it.
    engine::core::World world;
    PhysicsWorld& physics;
};

}  // namespace engine::physics
