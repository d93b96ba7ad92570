#pragma once
// A headless world with real physics for the world objects: a stand-in player body that
// records what it is asked (slow motion, blasts), a stand-in effect registry whose
// explosion is a real blast, a stand-in bullet, and helpers that throw bodies around.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

#include "common/Vec3.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/GameFloor.h"
#include "game/core/IBullet.h"
#include "game/core/IEffects.h"
#include "game/core/IPlayer.h"

namespace game::world {

// Serves IPlayer from a plain body on layer "Player" and records the calls.
class StandInPlayer final : public engine::core::Behaviour, public game::core::IPlayer {
public:
    struct SlowmoCall {
        float timescale, length;
    };
    std::vector<SlowmoCall> slowmos;
    int explodes = 0;
    bool crouching = false;

    void Awake() override { game::core::GameFloor::Of(world()).player.Set(*this, *this); }
    void OnDestroy() override { game::core::GameFloor::Of(world()).player.Clear(*this); }

    engine::core::GameObject& playerObject() override { return gameObject(); }
    bool IsDead() const override { return false; }
    bool IsGrounded() const override { return false; }
    bool IsCrouching() const override { return crouching; }
    void KillPlayer() override {}
    void Pause() override {}
    void Respawn() override {}
    void Slowmo(float timescale, float length) override { slowmos.push_back({timescale, length}); }
    void Explode() override { ++explodes; }
    engine::physics::Rigidbody* GetRb() const override { return GetComponent<engine::physics::Rigidbody>(); }
    engine::physics::Collider* GetPlayerCollider() const override { return nullptr; }
    engine::core::Transform* GetPlayerCamTransform() const override { return &transform(); }
    common::Vec3 GetVelocity() const override { return GetRb() ? GetRb()->velocity() : common::Vec3{}; }
    float GetActionMeter() const override { return 0; }
    common::Vec3 HitPoint() override { return {}; }
    bool HasGun() const override { return false; }
    common::Vec2 FindVelRelativeToLook() const override { return {}; }
    float GetFallSpeed() const override { return GetVelocity().y; }
    float GetRecoil() const override { return 0; }
    common::Vec3 GetGrapplePoint() const override { return {}; }
};

// Serves the effect templates the world objects spawn.
class StandInEffects final : public engine::core::Behaviour, public game::core::IEffects {
public:
    std::map<game::core::Effect, engine::core::Prefab> templates;

    void Awake() override { game::core::GameFloor::Of(world()).effects.Set(*this, *this); }
    void OnDestroy() override { game::core::GameFloor::Of(world()).effects.Clear(*this); }
    const engine::core::Prefab* Template(game::core::Effect which) const override {
        auto it = templates.find(which);
        return it == templates.end() ? nullptr : &it->second;
    }
};

// A projectile on layer "Bullet", the player's or an enemy's.
class StandInBullet final : public engine::core::Behaviour, public game::core::IBullet {
public:
    bool player = false;
    bool FiredByPlayer() const override { return player; }
};

class WorldTest : public ::testing::Test {
protected:
    using Vec3 = common::Vec3;
    static constexpr float kStep = 0.02f;

    WorldTest()
        : world({.contentDir = engine::core::DefaultContentDir(), .headless = true}),
          physics(world.AddSubsystem<engine::physics::PhysicsWorld>(world)) {
        world.log().SetEcho(false);
        world.log().SetCapture(true);
        auto& registry = world.CreateObject("Effects").AddComponent<StandInEffects>();
        effects = &registry;
    }

    int Layer(const char* name) const { return *world.project().LayerIndex(name); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kStep);
    }

    // A template from an inline object description.
    engine::core::Prefab Template(const std::string& name, engine::core::Json object) {
        return engine::core::Prefab(name, std::make_shared<const engine::core::Json>(std::move(object)));
    }

    // Makes `effect` spawn an empty marker object named `name` (count them with Count).
    void MarkEffect(game::core::Effect effect, const std::string& name) {
        effects->templates[effect] = Template(name, {{"name", name}});
    }

    // The explosion effect: a blast of `radius` on layer "Bullet", as the game's template.
    void UseBlast(float radius) {
        effects->templates[game::core::Effect::explosion] = Template(
            "Blast", {{"name", "Blast"},
                      {"layer", "Bullet"},
                      {"components", engine::core::Json::array({{{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", radius}},
                                                                {{"type", "Explosion"}}})}});
    }

    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& o : world.objects())
            if (o->name == name && !o->destroyPending()) ++n;
        return n;
    }

    // A static slab whose top is y = 0.
    engine::core::GameObject& Floor() {
        auto& floor = world.CreateObject("Floor");
        floor.SetLayer(Layer("Ground"));
        floor.transform().SetPosition({0, -0.5f, 0});
        floor.transform().SetLocalScale({200, 1, 200});
        floor.AddComponent<engine::physics::BoxCollider>();
        return floor;
    }

    // A dynamic ball without gravity moving at `velocity`.
    engine::core::GameObject& Ball(const std::string& name, Vec3 position, Vec3 velocity, const char* layer = "Default",
                                   float radius = 0.25f) {
        auto& ball = world.CreateObject(name);
        ball.SetLayer(Layer(layer));
        ball.transform().SetPosition(position);
        ball.AddComponent<engine::physics::SphereCollider>().SetRadius(radius);
        auto& rb = ball.AddComponent<engine::physics::Rigidbody>();
        rb.useGravity = false;
        rb.SetVelocity(velocity);
        return ball;
    }

    // The stand-in player: a ball on layer "Player".
    StandInPlayer& Player(Vec3 position, Vec3 velocity = {}) {
        auto& body = Ball("Player", position, velocity, "Player", 0.5f);
        return body.AddComponent<StandInPlayer>();
    }

    engine::core::World world;
    engine::physics::PhysicsWorld& physics;
    StandInEffects* effects = nullptr;
};

}  // namespace game::world

namespace game::world {

// An eleven-limb enemy body as the ragdoll switch expects it, built in code: a root on
// layer "Enemy" with a kinematic body and the switch, the limbs in the fixed order, each
// with a box, a body of mass 1 + index / 10 and (but limb 0) a joint whose axes name the
// limb, limb 5 the "Torso" tagged "Enemy".
struct RagdollBody {
    engine::core::GameObject* root = nullptr;
    std::vector<engine::core::GameObject*> limbs;
};

RagdollBody BuildRagdoll(engine::core::World& world, const std::string& name, common::Vec3 feet);

}  // namespace game::world
