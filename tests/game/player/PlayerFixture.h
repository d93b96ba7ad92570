#pragma once
// A headless world with real physics and a scripted input rig, a small inline level
// and the player template (content/prefabs/Player.json).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <nlohmann/json.hpp>

#include "common/Quat.h"
#include "common/Vec3.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/PlayerMovement.h"
#include "tests/ShiftedLines.h"

namespace game::player {

// The private state the tests read and arrange.
struct PlayerMovementTestAccess {
    PlayerMovement& p;
    bool& wallRunning() { return p.wallRunning; }
    bool& surfing() { return p.surfing; }
    bool& onWall() { return p.onWall; }
    bool& readyToJump() { return p.readyToJump; }
    bool& readyToWallrun() { return p.readyToWallrun; }
    bool& crouching() { return p.crouching; }
    bool& dead() { return p.dead; }
    common::Vec3& normalVector() { return p.normalVector; }
    common::Vec3& wallNormalVector() { return p.wallNormalVector; }
    float& wallRunRotation() { return p.wallRunRotation; }
    float& xRotation() { return p.xRotation; }
    float& distance() { return p.distance; }
    float& desiredTimeScale() { return p.desiredTimeScale; }
    float& actionMeter() { return p.actionMeter; }
    float x() const { return p.x; }
    float y() const { return p.y; }
};

// A box as a scene object; `layer` by name, rotation as Euler degrees.
inline engine::core::Json Box(const std::string& name, common::Vec3 position, common::Vec3 size,
                              common::Vec3 rotation = {}, const std::string& layer = "Ground") {
    return {{"name", name},
            {"layer", layer},
            {"position", {position.x, position.y, position.z}},
            {"rotation", {rotation.x, rotation.y, rotation.z}},
            {"scale", {size.x, size.y, size.z}},
            {"components", engine::core::Json::array({{{"type", "BoxCollider"}}})}};
}

// A static slab whose top face is y = 0.
inline engine::core::Json Floor(const std::string& layer = "Ground") {
    return Box("Floor", {0, -0.5f, 0}, {200, 1, 200}, {}, layer);
}

// A vertical slab whose face looks toward -X at x = 1, 20 high and 40 long.
inline engine::core::Json Wall(const std::string& layer = "Ground") {
    return Box("Wall", {1.5f, 10, 0}, {1, 20, 40}, {}, layer);
}

// The time-trial panels: the dead/pause panel (hidden) and the stopwatch.
inline engine::core::Json TimeTrialPanels() {
    return {{"name", "UI"},
            {"components", engine::core::Json::array({{{"type", "UIManger"}, {"deadUI", "#dead"}}, {{"type", "Timer"}}})},
            {"children", engine::core::Json::array({{{"name", "DeadPanel"}, {"id", "dead"}, {"active", false}}})}};
}

class PlayerTest : public ::testing::Test {
protected:
    using Vec3 = common::Vec3;
    static constexpr float kStep = 0.02f;  // one frame = one physics step

    PlayerTest()
        : world({.contentDir = engine::core::DefaultContentDir(), .headless = true}),
          physics(world.AddSubsystem<engine::physics::PhysicsWorld>(world)),
          input(world.AddSubsystem<engine::input::Input>(world)) {
        world.log().SetEcho(false);
        world.log().SetCapture(true);
    }

    // Loads `level` plus the player template with its feet at `feet`, lets `beforeStart`
    // add to the player object, and runs the first frame (every Start).
    void Load(engine::core::Json level, Vec3 feet = {0, 0, 0},
              const std::function<void(engine::core::GameObject&)>& beforeStart = {}) {
        LoadWith("Player", std::move(level), feet, [&](engine::core::GameObject& go) {
            player = PlayerMovement::Instance;
            if (player && beforeStart) beforeStart(go);
        });
        ASSERT_NE(player, nullptr);
    }

    // The same with another player template; `body` is the body of whichever controller
    // it carries.
    void LoadWith(const std::string& prefab, engine::core::Json level, Vec3 feet = {0, 0, 0},
                  const std::function<void(engine::core::GameObject&)>& beforeStart = {}) {
        level.push_back({{"prefab", prefab}, {"position", {feet.x, feet.y, feet.z}}});
        world.scenes().LoadNowFromJson({{"objects", level}}, "PlayerTest");
        game::core::IPlayer* served = game::core::GameFloor::Of(world).player.get();
        ASSERT_NE(served, nullptr);
        body = served->GetRb();
        ASSERT_NE(body, nullptr);
        if (beforeStart) beforeStart(served->playerObject());
        Frames(1);
    }

    void Frames(int n, float dt = kStep) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }

    // Input commands for the coming frames: "0 press Jump", "0-9 axis Vertical 1" with
    // frames counted from the next frame.
    void Script(const std::string& commands) {
        script += testutil::ShiftedLines(commands, static_cast<std::int64_t>(world.time().frameCount));
        input.SetScript(engine::input::InputScript::Parse(script, "test"));
    }

    // Floats the body at `position` with no gravity and no contacts, so that one
    // physics step shows the player's own forces.
    void Float(Vec3 position, Vec3 velocity = {}) {
        body->useGravity = false;
        Place(position, velocity);
    }

    // Puts the body at `position` moving at `velocity`, gravity on.
    void Place(Vec3 position, Vec3 velocity = {}) {
        body->transform().SetPosition(position);
        body->SetVelocity(velocity);
    }

    // Airborne beside Wall(), moving into it and along it, until the wall run starts.
    void RunOntoWall() {
        Place({0.3f, 10, 0}, {2, -3, 5});
        for (int i = 0; i < 20 && !state().wallRunning(); ++i) Frames(1);
        ASSERT_TRUE(state().wallRunning());
    }

    // Turns the camera pivot (and with it the look yaw from the next frame on).
    void Face(float yaw) { player->GetPlayerCamTransform()->SetLocalEulerAngles({0, yaw, 0}); }

    Vec3 velocity() const { return body->velocity(); }
    PlayerMovementTestAccess state() { return {*player}; }
    float mass() const { return body->mass(); }
    // The velocity change of a continuous force of `newtons` over one step.
    float ForceDv(float newtons) const { return newtons * kStep / mass(); }

    engine::core::World world;
    engine::physics::PhysicsWorld& physics;
    engine::input::Input& input;
    PlayerMovement* player = nullptr;
    engine::physics::Rigidbody* body = nullptr;
    std::string script;
};

}  // namespace game::player
