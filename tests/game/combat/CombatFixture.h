#pragma once
// The player template on a floor with the scene's effect registry, plus what combat
// tests need: a killable stand-in for an enemy, gun templates and counters.
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "game/combat/DetectWeapons.h"
#include "game/combat/Pickup.h"
#include "game/core/IKillable.h"
#include "tests/game/player/PlayerFixture.h"

namespace game::combat {

// Records the kill protocol instead of going limp.
struct TestKillable : engine::core::Component, game::core::IKillable {
    struct Kill_ {
        common::Vec3 force, gunDrop;
    };
    std::vector<Kill_> kills;
    bool IsDead() const override { return !kills.empty(); }
    void Kill(common::Vec3 force, common::Vec3 gunDrop) override { kills.push_back({force, gunDrop}); }
};

class CombatTest : public game::player::PlayerTest {
protected:
    using Json = engine::core::Json;

    // The floor, `extra` objects and the effect registry, then the player.
    void LoadRange(Json extra = Json::array(), const std::string& floorLayer = "Ground") {
        Json level = Json::array({game::player::Floor(floorLayer), {{"prefab", "Effects"}}});
        for (auto& o : extra) level.push_back(o);
        Load(level);
        hand = player->gameObject().GetComponentInChildren<DetectWeapons>();
        ASSERT_NE(hand, nullptr);
    }

    // A static box on the "Enemy" layer whose root serves the kill protocol.
    TestKillable& Enemy(Vec3 position, Vec3 size = {1, 2, 1}) {
        auto& obj = world.CreateObject("Target");
        obj.SetLayer(*world.project().LayerIndex("Enemy"));
        obj.transform().SetPosition(position);
        obj.transform().SetLocalScale(size);
        obj.AddComponent<engine::physics::BoxCollider>();
        return obj.AddComponent<TestKillable>();
    }

    engine::core::GameObject& Spawn(const std::string& prefab, Vec3 position, common::Quat rotation = {}) {
        auto* obj = world.Instantiate(world.LoadPrefab(prefab), position, rotation);
        EXPECT_NE(obj, nullptr) << prefab;
        return *obj;
    }

    // A gun template taken into the player's hand.
    Pickup& Hold(const std::string& prefab) {
        auto& gun = Spawn(prefab, player->transform().position());
        hand->ForcePickup(gun);
        EXPECT_TRUE(hand->HasGun());
        return *gun.GetComponent<Pickup>();
    }

    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& o : world.objects())
            if (o->name == name && !o->destroyPending()) ++n;
        return n;
    }

    DetectWeapons* hand = nullptr;
};

}  // namespace game::combat
