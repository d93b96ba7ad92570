/*
 * Applies a blast in two steps: Start shakes the camera once according to the player's distance,
 * and OnTriggerEnter handles each collider that enters the volume. An enemy's torso leads to a
 * kill through RagdollController, while other objects with a Rigidbody get a push and a random
 * spin. The player field adds slow motion to a kill.
 */
#include "engine/core/FieldCodecs.h"
#include "game/world/Explosion.h"

#include <algorithm>
#include <sstream>

#include "common/Vec3.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"
#include "engine/fx/CameraShaker.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameFloor.h"
#include "game/world/RagdollController.h"
#include "game/world/WorldLayers.h"

namespace game::world {

using common::Vec3;

namespace {

// Beyond this ratio (10 / distance below 0.1, i.e. farther than 100 units) nothing shakes.
constexpr float kShakeReach = 0.1f;

// Distances under 1 count as 1, so the ratio is at most 10; 20 units give 0.5, and 100 units give
// 0.1, the last value that is not cut to 0.
float Ratio(float distance) {
    const float ratio = 10 / std::max(distance, 1.0f);
    return ratio < kShakeReach ? 0 : ratio;
}

std::string Number(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

}  // namespace

// At 20 units with a camera shake scale of 1 this is 0.5 × 20 = 10.
float Explosion::ShakeMagnitude(float distance, float cameraShake) { return Ratio(distance) * 20 * cameraShake; }

// Distances under 5 count as 5, which caps the impulse at 450 / 5 = 90; at 45 units it is 10.
float Explosion::PushImpulse(float distance) { return 450 / std::max(distance, 5.0f); }

void Explosion::Start() {
    auto& floor = game::core::GameFloor::Of(world());
    game::core::IPlayer* p = floor.player.get();
    if (!p) return;
    const float d = common::distance(transform().position(), p->playerObject().transform().position());
    if (auto* shaker = engine::fx::CameraShaker::Main(world()))
        shaker->ShakeOnce(ShakeMagnitude(d, floor.settings.CameraShakeScale()), 2, 0.4f, 0.5f);
    Log(Number(d));
    Log("ratio: " + Number(Ratio(d)));
}

void Explosion::OnTriggerEnter(engine::physics::Collider& other) {
    engine::core::GameObject& obj = other.gameObject();
    const Vec3 offset = obj.transform().position() - transform().position();
    const Vec3 dir = common::normalize(offset);
    const float dist = offset.magnitude();
    engine::core::GameObject& root = obj.transform().root().gameObject();
    auto& floor = game::core::GameFloor::Of(world());

    // Each path through this branch returns, so enemy-tagged shapes never get the push below.
    if (obj.CompareTag("Enemy")) {
        // Only the torso counts, so an enemy with many shapes in the blast dies once.
        if (obj.name != "Torso") return;
        auto* ragdoll = root.GetComponent<RagdollController>();
        // An enemy already in ragdoll is skipped, so a second blast brings no new kill or slow
        // motion.
        if (!ragdoll || ragdoll->isRagdoll) return;
        // The gun goes up with an impulse of 1.
        RagdollController::Kill(root, dir * 1100.0f, Vec3::up());
        if (player)
            if (game::core::IPlayer* p = floor.player.get()) p->Slowmo(0.35f, 0.5f);
        return;
    }

    // Looks on the collider's own object only, so a shape whose body sits on a parent is not
    // pushed.
    auto* rb = obj.GetComponent<engine::physics::Rigidbody>();
    if (!rb) return;
    rb->AddForce(dir * PushImpulse(dist), engine::physics::ForceMode::Impulse);
    auto& random = world().random();
    rb->AddTorque(Vec3{random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)} * 10.0f);
    // The root must be the registered player's object; anything else on this layer gets the push
    // alone.
    if (IsOnLayer(obj, "Player"))
        if (game::core::IPlayer* p = floor.player.get(); p && &p->playerObject() == &root) p->Explode();
}

KINETIC_TYPE(Explosion, engine::core::Behaviour) { t.field("player", &Explosion::player); }

}  // namespace game::world
