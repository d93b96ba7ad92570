/*
 * Fires a gun for the player or an enemy. Use checks that the gun is held and ready, has
 * SpawnProjectile build the whole blast, then starts the cooldown that GetReady ends. For each
 * copy, SpawnProjectile collects its shapes in projectileColliders, which
 * RemoveCollisionWithPlayer reads to keep the copy off the holder, and only then launches it. The
 * inherited player flag decides recoil, colour, sound, push and which holder shapes are ignored.
 */
#include "game/combat/RangedWeapon.h"

#include "common/Color.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/Bullet.h"
#include "game/combat/Gun.h"
#include "game/core/GameFloor.h"

namespace game::combat {

using common::Vec3;
using engine::physics::Collider;
using engine::physics::Rigidbody;

void RangedWeapon::Awake() {
    Weapon::Awake();
    // Found as soon as the copy exists: a gun spawned into a hand may fire this frame.
    if (engine::core::Transform* tip = transform().GetChild(0)) guntip = tip;
    rb = GetComponent<Rigidbody>();
}

void RangedWeapon::Use(Vec3 attackDirection) {
    if (!readyToUse() || !pickedUp()) return;
    SpawnProjectile(attackDirection);
    SetReadyToUse(false);
    // The name is the one GetReady is registered under at the end of the file. The cooldown starts
    // even if no projectile came out.
    Invoke("GetReady", attackSpeed);
}

void RangedWeapon::SpawnProjectile(Vec3 target) {
    if (!guntip) return;
    // The barrel points along -X, so subtracting right moves the spawn point forward, out of the
    // muzzle.
    const Vec3 p0 = guntip->position() - guntip->right() / 4.0f;
    const Vec3 d = (target - p0).normalized();
    std::vector<Collider*> shot;
    game::core::IPlayer* holder = game::core::GameFloor::Of(world()).player.get();
    // Right is opposite to the barrel, so a positive boostRecoil pushes the player backward. This
    // comes before the bullet check, so a gun that spawns nothing still kicks.
    if (player && holder && holder->GetRb())
        holder->GetRb()->AddForce(transform().right() * boostRecoil, engine::physics::ForceMode::Impulse);
    if (bullets < 1 || !projectile) return;

    auto* physics = world().Get<engine::physics::PhysicsWorld>();
    const common::Quat rotation = transform().rotation();
    for (int i = 0; i < bullets; ++i) {
        engine::core::GameObject* copy = world().Instantiate(projectile, p0, rotation);
        if (!copy) return;
        auto* body = copy->GetComponentInChildren<Rigidbody>(true);
        // Emptied for each copy, so the call below deals with this copy's shapes alone.
        projectileColliders.clear();
        for (Collider* c : copy->GetComponentsInChildren<Collider>(true)) projectileColliders.emplace_back(c);
        RemoveCollisionWithPlayer();
        if (!body) continue;  // a template without a body cannot be launched
        body->transform().SetRotation(rotation);

        // Up and forward both lie across the barrel. With accuracy 0.1, each adds between -0.1 and
        // 0.1 to the unit direction; the sum is not normalized again, so the spread also varies
        // the launch speed a little.
        const Vec3 s = guntip->up() * world().random().Range(-accuracy, accuracy) +
                       guntip->forward() * world().random().Range(-accuracy, accuracy);
        const Vec3 v = d + s;
        // Multiplying by the mass cancels it out of the acceleration, so heavy and light
        // projectiles leave alike.
        body->AddForce(v * (body->mass() * force));

        // A projectile without a Bullet keeps the single push above and gets no colour, damage,
        // sound or rig kick. With one, the rig kicks once per projectile, so five pellets call
        // Shoot five times.
        if (auto* bullet = copy->GetComponent<Bullet>()) {
            common::Color col = common::Color::red();
            if (player) {
                col = common::Color::blue();
                if (Gun::Instance) Gun::Instance->Shoot();
                if (bullet->explosive) game::core::SpawnEffect(world(), game::core::Effect::thumpAudio, transform().position());
                // The player's projectiles leave with twice the push of an enemy's.
                body->AddForce(v * (body->mass() * force));
            } else {
                game::core::SpawnEffect(world(), game::core::Effect::gunShotAudio, transform().position());
            }
            bullet->SetBullet(damage, pushBackForce, col);
            bullet->player = player;
        }

        // The pellets of one blast never collide with each other.
        if (!projectileColliders.empty() && projectileColliders.front() && physics) {
            // Pairs this copy's first shape with the first shape of each earlier copy: the third
            // pellet is paired with two others.
            Collider* first = projectileColliders.front().get();
            for (Collider* earlier : shot) physics->IgnoreCollision(*first, *earlier);
            shot.push_back(first);
        }
    }
}

void RangedWeapon::RemoveCollisionWithPlayer() {
    auto* physics = world().Get<engine::physics::PhysicsWorld>();
    if (!physics) return;
    std::vector<Collider*> holderShapes;
    if (player) {
        if (game::core::IPlayer* p = game::core::GameFloor::Of(world()).player.get(); p && p->GetPlayerCollider())
            holderShapes.push_back(p->GetPlayerCollider());
    } else {
        // An enemy's gun hangs below the enemy, so the root yields the shapes of its whole body.
        holderShapes = transform().root().gameObject().GetComponentsInChildren<Collider>(true);
    }
    for (Collider* h : holderShapes)
        for (const auto& c : projectileColliders)
            if (c) physics->IgnoreCollision(*h, *c);
}

KINETIC_TYPE(RangedWeapon, Weapon) {
    t.field("projectile", &RangedWeapon::projectile);
    t.field("pushBackForce", &RangedWeapon::pushBackForce);
    t.field("force", &RangedWeapon::force);
    t.field("accuracy", &RangedWeapon::accuracy);
    t.field("bullets", &RangedWeapon::bullets);
    t.field("boostRecoil", &RangedWeapon::boostRecoil);
    t.field("guntip", &RangedWeapon::guntip);
    t.op("GetReady", &RangedWeapon::GetReady);
}

}  // namespace game::combat
