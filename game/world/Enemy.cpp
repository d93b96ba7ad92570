#include "engine/core/FieldCodecs.h"
#include "game/world/Enemy.h"

#include <algorithm>

#include "common/Quat.h"
#include "engine/anim/Animator.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameFloor.h"
#include "game/world/RagdollController.h"

namespace game::world {

using common::Quat;
using common::Vec3;

namespace {

// Nothing farther than this on the ray counts as an obstacle, so a lone player beyond
// it is hidden.
constexpr float kFarthestObstacle = 1000;
// Farther than any of the player's shapes lies from his camera.
constexpr float kPastTheTarget = 5;

}  // namespace

void Enemy::Start() {
    ragdoll = GetComponent<RagdollController>();
    animator = gameObject().GetComponentInChildren<engine::anim::Animator>();
    agent = GetComponent<engine::nav::NavMeshAgent>();
    playerLayer_ = world().project().LayerIndex("Player").value_or(-1);
    transparentLayer_ = world().project().LayerIndex("TransparentFX").value_or(-1);
    GiveGun();
}

void Enemy::LateUpdate() {
    FindPlayer();
    Aim();
    // While aiming, the head and arms are turned here every frame: the animator then tells
    // its pose once, after LateUpdate and with the turns in it, so each limb moves once.
    if (animator) animator->holdPoseNotice = Aims();
}

Vec3 Enemy::DropTorque(common::Random& random) {
    // Whole numbers from -1 up to but not including 1.
    const auto draw = [&random] { return static_cast<float>(random.Range(-1, 1)); };
    const float a = draw(), b = draw(), c = draw();
    return Vec3{a, b, c} * 10.0f;
}

bool Enemy::IsDead() const { return ragdoll && ragdoll->isRagdoll; }

void Enemy::Kill(Vec3 force, Vec3 gunDrop) {
    if (ragdoll) ragdoll->MakeRagdoll(force);
    DropGun(gunDrop);
}

void Enemy::GiveGun() {
    if (!startGun) return;
    engine::core::GameObject* copy = world().Instantiate(startGun);
    if (!copy) return;
    if (auto* rb = copy->GetComponent<engine::physics::Rigidbody>()) world().DestroyImmediate(*rb);
    game::core::IEnemyWeapon* weapon = game::core::FindEnemyWeapon(*copy);
    if (!weapon) {
        Log("startGun \"" + startGun.name() + "\" carries no weapon");
        return;
    }
    gunScript.Set(*dynamic_cast<engine::core::Component*>(weapon), *weapon);
    weapon->PickupWeapon(false);
    copy->transform().SetParent(gunPosition.get(), false);
    copy->transform().SetLocalPositionAndRotation(Vec3{}, Quat::identity());
    currentGun = copy;
    attackSpeed = weapon->AttackSpeed();
}

void Enemy::FindTarget() {
    if (target) return;
    if (game::core::IPlayer* p = game::core::GameFloor::Of(world()).player.get()) target = p->GetPlayerCamTransform();
}

void Enemy::FindPlayer() {
    FindTarget();
    if (!agent || !target) return;
    auto* physics = world().Get<engine::physics::PhysicsWorld>();
    if (!physics) return;
    const Vec3 position = transform().position();
    const Vec3 dir = common::normalize(target->position() - position);
    const Vec3 origin = position + dir;
    // The sight reaches as far as the mask's number says (thousands of metres), but nothing
    // past the player's own shapes can change the answer: an obstacle behind him is farther
    // than he is. So the ray stops a little past the target, and the answer is the same.
    const float reach =
        std::min(static_cast<float>(objectsAndPlayer.value), common::distance(origin, target->position()) + kPastTheTarget);
    // Trigger volumes (coins, zones, the player's pickup reach) hide nothing.
    const auto hits = physics->RaycastAll(origin, dir, reach, engine::core::LayerMask::All(),
                                          engine::physics::QueryTriggerInteraction::Ignore);
    if (hits.empty()) return;

    float nearestOther = kFarthestObstacle;
    bool found = false;
    float playerDistance = 0;
    for (const engine::physics::RaycastHit& hit : hits) {
        engine::core::GameObject& obj = hit.collider->gameObject();
        if (obj.transform().root().gameObject().name == gameObject().name) continue;
        if (obj.layer() == transparentLayer_) continue;
        if (obj.layer() == playerLayer_) {
            found = true;
            playerDistance = hit.distance;
        } else if (hit.distance < nearestOther) {
            nearestOther = hit.distance;
        }
    }
    if (!found) return;

    if (playerDistance <= nearestOther) {
        if (takingAim || GetAnimBool("Aiming")) return;
        spottedPlayer = true;
        Invoke("TakeAim", world().random().Range(0.3f, 1.0f));
        takingAim = true;
        return;
    }
    readyToShoot = false;
    if (GetAnimBool("Running") && agent->remainingDistance() < 0.2f) {
        SetAnimBool("Running", false);
        spottedPlayer = false;
        return;
    }
    if (spottedPlayer && agent->isOnNavMesh() && !GetAnimBool("Running")) {
        Log("oof");
        takingAim = false;
        agent->SetDestination(target->position());
        SetAnimBool("Running", true);
        SetAnimBool("Aiming", false);
        readyToShoot = false;
    }
}

void Enemy::TakeAim() {
    SetAnimBool("Running", false);
    SetAnimBool("Aiming", true);
    CancelInvoke();
    Invoke("Cooldown", world().random().Range(0.3f, 1.0f));
    if (agent && agent->isOnNavMesh()) agent->SetDestination(transform().position());
}

bool Enemy::Aims() const { return currentGun && !IsDead() && GetAnimBool("Aiming") && target; }

void Enemy::Aim() {
    if (!Aims()) return;
    const Vec3 offset = target->position() - transform().position();
    const Quat look = common::LookRotation(offset);
    const float dt = time().deltaTime;
    if (common::Angle(transform().forward(), offset) > kBodyTurnAngle)
        transform().SetRotation(common::Slerp(transform().rotation(), look, dt * hipSpeed));
    const float limbFactor = dt * headAndHandSpeed;
    if (head) {
        head->SetRotation(common::Slerp(head->rotation(), look, limbFactor));
        // The arms start from the head's new rotation, not from their own.
        for (engine::core::Transform* arm : {rightArm.get(), leftArm.get()})
            if (arm) arm->SetRotation(common::Slerp(head->rotation(), look, limbFactor));
    }
    if (!readyToShoot) return;
    if (game::core::IEnemyWeapon* weapon = gunScript.get()) weapon->Use(target->position());
    readyToShoot = false;
    Invoke("Cooldown", attackSpeed + world().random().Range(attackSpeed, 5 * attackSpeed));
}

void Enemy::DropGun(Vec3 dir) {
    game::core::IEnemyWeapon* weapon = gunScript.get();
    if (!weapon) return;
    weapon->Drop();
    if (engine::core::GameObject* gun = currentGun.get()) {
        auto& rb = gun->AddComponent<engine::physics::Rigidbody>();
        rb.interpolation = engine::physics::RigidbodyInterpolation::Interpolate;
        gun->transform().SetParent(nullptr);
        // The gun starts inside the hand that held it: without this its first touch would
        // always be its holder's forearm, which spends it, and a dropped gun never killed.
        if (auto* physics = world().Get<engine::physics::PhysicsWorld>())
            for (auto* gunShape : gun->GetComponentsInChildren<engine::physics::Collider>(true))
                for (auto* limb : gameObject().GetComponentsInChildren<engine::physics::Collider>(true))
                    physics->IgnoreCollision(*gunShape, *limb);
        rb.AddForce(dir, engine::physics::ForceMode::Impulse);
        rb.AddTorque(DropTorque(world().random()));
    }
    gunScript = {};
}

bool Enemy::GetAnimBool(const char* name) const { return animator && animator->GetBool(name); }

void Enemy::SetAnimBool(const char* name, bool on) {
    if (animator) animator->SetBool(name, on);
}

KINETIC_TYPE(Enemy, engine::core::Behaviour) {
    t.field("target", &Enemy::target);
    t.field("objectsAndPlayer", &Enemy::objectsAndPlayer);
    t.field("spottedPlayer", &Enemy::spottedPlayer);
    t.field("startGun", &Enemy::startGun);
    t.field("gunPosition", &Enemy::gunPosition);
    t.field("currentGun", &Enemy::currentGun);
    t.field("attackSpeed", &Enemy::attackSpeed);
    t.field("readyToShoot", &Enemy::readyToShoot);
    t.field("leftArm", &Enemy::leftArm);
    t.field("rightArm", &Enemy::rightArm);
    t.field("head", &Enemy::head);
    t.field("hips", &Enemy::hips);
    t.field("player", &Enemy::player);
    t.field("takingAim", &Enemy::takingAim);
    t.readonly<bool>("dead", &Enemy::IsDead);
    t.op("TakeAim", &Enemy::TakeAim);
    t.op("Cooldown", &Enemy::Cooldown);
}

}  // namespace game::world
