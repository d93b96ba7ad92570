#pragma once
#include "common/Random.h"
#include "common/Vec3.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Reflection.h"
#include "game/core/IEnemyWeapon.h"
#include "game/core/IKillable.h"
#include "game/core/Seam.h"

namespace engine::anim {
class Animator;
}
namespace engine::nav {
class NavMeshAgent;
}

namespace game::world {

class RagdollController;

// An armed humanoid. It watches for the player along one sight ray, turns its body,
// head and arms toward the player, fires at irregular intervals while it sees the
// player, runs to where it last saw the player when the player hides, and gives up when
// it gets there. Its state lives in the animator's "Running" and "Aiming" and the flags:
// idle → spotting (TakeAim pending) → aiming (Cooldown pending or ready to shoot) →
// chasing when the player hides → idle on arrival; dead once its ragdoll is active.
// Killers go through Kill (IKillable): the ragdoll switch, then the gun drops.
class Enemy final : public engine::core::Behaviour, public game::core::IKillable {
public:
    using Vec3 = common::Vec3;
    template <class T>
    using Ref = engine::core::Ref<T>;

    float hipSpeed = 3;          // body turn factor per second toward the target
    float headAndHandSpeed = 4;  // head and arm turn factor per second
    Ref<engine::core::Transform> target;  // the player's camera, found once a player lives
    // Its whole-number value is the length of the sight ray (the ray itself sees every layer).
    engine::core::LayerMask objectsAndPlayer;
    Ref<engine::nav::NavMeshAgent> agent;  // own, found at Start
    bool spottedPlayer = false;
    Ref<engine::anim::Animator> animator;  // own or a child's, found at Start
    engine::core::Prefab startGun;         // given at Start; empty: unarmed
    Ref<engine::core::Transform> gunPosition;  // the hand socket
    game::core::Seam<game::core::IEnemyWeapon> gunScript;  // the held gun; empty once dropped
    Ref<engine::core::GameObject> currentGun;  // the spawned gun, kept after the drop
    float attackSpeed = 0;                     // the weapon's, copied when it is given
    bool readyToShoot = false;
    Ref<RagdollController> ragdoll;  // own, found at Start
    Ref<engine::core::Transform> leftArm, rightArm, head;  // turned toward the target while aiming
    Ref<engine::core::Transform> hips, player;            // not read here
    bool takingAim = false;

    // The body stays put within this angle of the target while aiming.
    static constexpr float kBodyTurnAngle = 70;

    // The spin of a dropped gun: (a, b, c) × 10 with each of a, b, c drawn from {-1, 0}.
    static Vec3 DropTorque(common::Random& random);

    bool IsDead() const override;
    // Ragdoll with `force`, then the gun drops with `gunDrop`.
    void Kill(Vec3 force, Vec3 gunDrop) override;
    // Lets go of the held gun: it flies as a thrown pickup pushed by the impulse `dir`,
    // spinning by a torque of (a, b, c) × 10 with each of a, b, c -1 or 0. Once.
    void DropGun(Vec3 dir);

    // Scheduled by name.
    void TakeAim();
    void Cooldown() { readyToShoot = true; }

    void Start() override;
    void LateUpdate() override;

private:
    void GiveGun();
    void FindTarget();
    void FindPlayer();
    void Aim();
    // Aim turns the body, head and arms this frame.
    bool Aims() const;
    bool GetAnimBool(const char* name) const;
    void SetAnimBool(const char* name, bool on);

    // The layers the sight ray tells apart, looked up once.
    int playerLayer_ = -1;
    int transparentLayer_ = -1;
};

}  // namespace game::world
