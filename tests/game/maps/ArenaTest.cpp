// The arena played by its script: every way an enemy can die happens on the way (each
// kill is put down to what struck the enemy in the step it died), the door and the glass
// break, and the bodies fall to the floor. Played with several seeds: enemies draw their
// timings at random.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/core/GameFloor.h"
#include "game/core/IBullet.h"
#include "game/core/IEnemyWeapon.h"
#include "game/core/IPlayer.h"
#include "game/levels/Game.h"
#include "game/world/Enemy.h"
#include "game/world/Explosion.h"
#include "game/world/Object.h"
#include "game/world/RagdollController.h"
#include "tests/game/maps/HeadlessGame.h"

namespace mapstest {
namespace {

using engine::core::GameObject;

bool OnLayer(const GameObject& o, const char* layer) { return o.layer() == o.world().project().LayerIndex(layer); }

// What kind of killer `other` would be for `enemy` ("" for the floor, walls and the like).
std::string KindOfKiller(GameObject& enemy, GameObject& other, bool playerSliding,
                         const std::vector<GameObject*>& enemyGuns) {
    GameObject& root = other.transform().root().gameObject();
    if (game::core::FindBullet(other)) return "shot";
    if (other.GetComponent<game::world::Explosion>()) return "explosion";
    if (OnLayer(other, "Player")) return playerSliding ? "slide" : "flying body";
    if (game::core::FindEnemyWeapon(root) || OnLayer(other, "Gun"))
        return std::find(enemyGuns.begin(), enemyGuns.end(), &root) != enemyGuns.end() ? "dropped gun" : "thrown gun";
    if (&root != &enemy && root.GetComponent<game::world::Enemy>()) return "flying limb";
    if (other.GetComponent<game::world::Object>()) return "fast prop";
    return "";
}

// Rides on an enemy's root and on each of its limbs (a killer that is told of the contact
// first may already have taken the root's body away, and with it the root's share of
// the contact), and keeps on the root's witness what kind of killer touched the enemy
// in the current frame (taken at once: a bullet is gone by the end of the frame).
class KillWitness final : public engine::core::Behaviour {
public:
    const std::vector<GameObject*>* enemyGuns = nullptr;
    KillWitness* record = this;
    GameObject* enemy = nullptr;
    std::vector<std::string> touches;

    void OnCollisionEnter(const engine::core::Collision& c) override {
        if (c.gameObject) Note(*c.gameObject);
    }
    void OnTriggerEnter(engine::physics::Collider& other) override { Note(other.gameObject()); }

    // The first killer among this frame's touches ("" if none).
    std::string Cause() const {
        for (const std::string& t : touches)
            if (!t.empty()) return t;
        return "";
    }

private:
    void Note(GameObject& other) {
        const auto* p = game::core::GameFloor::Of(world()).player.get();
        record->touches.push_back(KindOfKiller(*enemy, other, p && p->IsGrounded() && p->IsCrouching(), *enemyGuns));
    }
};

struct Kill {
    std::string enemy, cause;
    std::uint64_t frame;
};

class Arena : public ::testing::TestWithParam<int> {};

TEST_P(Arena, TheScriptKillsEveryWayAndBreaksTheDoorAndTheGlass) {
    HeadlessGame game;
    auto& world = *game.world;
    world.random().Seed(static_cast<std::uint32_t>(GetParam()));
    world.scenes().LoadNow("Arena");
    // As `kinetic --scene Arena` plays it: the script's frame 0 is the map's first frame.
    game.PlayScriptFromNextFrame(engine::core::DefaultContentDir() / "scripts" / "arena.txt");
    std::vector<GameObject*> died;
    auto sub = game::core::GameFloor::Of(world).enemyKilled.Listen([&](GameObject& root) { died.push_back(&root); });
    world.Step(kScriptDt);
    const auto enemies = world.FindObjectsOfType<game::world::Enemy>();
    ASSERT_GE(enemies.size(), 9u);
    std::map<GameObject*, KillWitness*> witnesses;
    std::vector<GameObject*> enemyGuns;
    std::map<game::world::Enemy*, common::Vec3> stood;
    for (auto* e : enemies) {
        stood[e] = e->ragdoll->limbs[5]->transform().position();
        if (e->currentGun) enemyGuns.push_back(e->currentGun.get());
        auto& root = e->gameObject().AddComponent<KillWitness>();
        for (auto* collider : e->gameObject().GetComponentsInChildren<engine::physics::Collider>(true)) {
            if (e->currentGun && collider->transform().IsChildOf(e->currentGun->transform())) continue;
            collider->gameObject().AddComponent<KillWitness>().record = &root;
        }
        for (auto* w : e->gameObject().GetComponentsInChildren<KillWitness>()) {
            w->enemyGuns = &enemyGuns;
            w->enemy = &e->gameObject();
        }
        witnesses[&e->gameObject()] = &root;
    }

    std::vector<Kill> kills;
    for (int i = 0; i < 1200 && !game::levels::Game::Instance->done(); ++i) {
        for (auto& [root, w] : witnesses) w->touches.clear();
        died.clear();
        world.Step(kScriptDt);
        for (GameObject* root : died)
            kills.push_back({root->name, witnesses[root]->Cause(), world.time().frameCount});
    }

    std::ostringstream log;
    std::set<std::string> causes;
    for (const Kill& k : kills) {
        log << "  frame " << k.frame << ": " << k.enemy << " by " << (k.cause.empty() ? "?" : k.cause) << "\n";
        causes.insert(k.cause);
    }
    EXPECT_TRUE(game::levels::Game::Instance->done());
    for (const char* cause : {"shot", "thrown gun", "dropped gun", "fast prop", "flying limb", "explosion", "slide",
                              "flying body"})
        EXPECT_TRUE(causes.count(cause)) << "no kill by " << cause << "; the kills:\n" << log.str();
    EXPECT_EQ(world.Find("Door"), nullptr);
    EXPECT_NE(world.Find("BrokenDoor"), nullptr);
    EXPECT_EQ(world.Find("GlassPane"), nullptr);
    for (auto* enemy : world.FindObjectsOfType<game::world::Enemy>()) {
        if (!enemy->IsDead()) continue;
        const auto* torso = enemy->ragdoll->limbs[5].get();
        // Standing, the torso's centre is 1.1 m up and upright. A body lies low, or at a
        // slant across another one, or was thrown far (one may hang from a wall top).
        const common::Vec3 at = torso->transform().position();
        const bool low = at.y < 0.9f;
        const bool slanted = common::dot(torso->transform().up(), common::Vec3::up()) < 0.7f;
        const bool thrown = common::distance(at, stood[enemy]) > 3;
        EXPECT_TRUE(low || slanted || thrown)
            << enemy->gameObject().name << " still stands, at " << at.x << " " << at.y << " " << at.z;
    }
}

// The game's --seed values 0 to 4.
INSTANTIATE_TEST_SUITE_P(Seeds, Arena, ::testing::Range(0, 5));

}  // namespace
}  // namespace mapstest
