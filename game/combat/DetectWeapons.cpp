/*
 * Runs the hand from the trigger volume to the throw. The trigger callbacks maintain `weapons`,
 * Pickup chooses from that list, and Take turns the choice into the held gun; ForcePickup goes
 * straight to Take, without the list or the sound. The Rigidbody marks the change of state: Take
 * removes it so the gun can follow the socket, and Throw adds a new one so it can fly.
 */
#include "game/combat/DetectWeapons.h"

#include <limits>

#include "common/Mathf.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/audio/AudioManager.h"
#include "game/combat/Grappler.h"
#include "game/combat/Pickup.h"

namespace game::combat {

using common::Vec3;
using engine::core::GameObject;
using engine::physics::Rigidbody;

void DetectWeapons::OnTriggerEnter(engine::physics::Collider& other) {
    if (!other.CompareTag("Gun")) return;
    GameObject& obj = other.gameObject();
    // One entry per object, even if it enters again while already listed.
    for (const auto& w : weapons)
        if (w.get() == &obj) return;
    weapons.emplace_back(&obj);
}

void DetectWeapons::OnTriggerExit(engine::physics::Collider& other) {
    if (!other.CompareTag("Gun")) return;
    GameObject* obj = &other.gameObject();
    // Also sweeps out entries whose object no longer exists. Until some gun leaves the volume such
    // entries stay listed, so readers of the list must expect null.
    std::erase_if(weapons, [obj](const auto& w) { return w.get() == obj || !w; });
}

GameObject* DetectWeapons::GetWeapon() const {
    // A single entry is returned without measuring, and it may be null; Pickup checks for that.
    if (weapons.size() == 1) return weapons.front().get();
    GameObject* best = nullptr;
    float nearest = std::numeric_limits<float>::infinity();
    const Vec3 here = transform().position();
    for (const auto& w : weapons) {
        if (!w) continue;
        const float d = common::distance(here, w->transform().position());
        if (d < nearest) {
            nearest = d;
            best = w.get();
        }
    }
    return best;
}

void DetectWeapons::Pickup() {
    if (hasGun || weapons.empty()) return;
    GameObject* weapon = GetWeapon();
    if (!weapon || !Take(*weapon)) return;
    if (Audio::AudioManager::Instance) Audio::AudioManager::Instance->Play("GunPickup");
}

void DetectWeapons::ForcePickup(GameObject& weapon) { Take(weapon); }

bool DetectWeapons::Take(GameObject& weapon) {
    gun = &weapon;
    gunScript = weapon.GetComponent<combat::Pickup>();
    // The nearest one is in an enemy's hand or was let go less than 0.5 s ago.
    if (!gunScript || gunScript->pickedUp()) {
        gun = nullptr;
        gunScript = nullptr;
        return false;
    }
    // Removed at once rather than queued, because Throw refuses to act while the gun still has a
    // Rigidbody.
    if (auto* body = weapon.GetComponent<Rigidbody>()) world().DestroyImmediate(*body);
    scale = weapon.transform().localScale();
    weapon.transform().SetParent(socket.get(), true);
    // Reparenting with the world pose kept can rewrite the local scale, so the saved one is put
    // back. Throw does the same after unparenting.
    weapon.transform().SetLocalScale(scale);
    hasGun = true;
    gunScript->PickupWeapon(true);
    if (auto layer = world().project().LayerIndex("Equipable")) weapon.SetLayer(*layer);
    return true;
}

void DetectWeapons::Update() {
    if (!hasGun || !gun || !gunScript) return;
    engine::core::Transform& t = gun->transform();
    const float dt = time().deltaTime;
    // Covers a share of the remaining turn each frame: with speed 10 and a 0.02 s frame, 0.2 of
    // it. The position uses 1 / speed as its smoothing time, here 0.1 s, so `speed` must stay
    // above zero.
    t.SetLocalRotation(common::Slerp(t.localRotation(), desiredRot, dt * speed));
    t.SetLocalPosition(common::SmoothDamp(t.localPosition(), desiredPos, posVel, 1.0f / speed, dt));
    gunScript->OnAim();
}

void DetectWeapons::Shoot(Vec3 dir) {
    if (hasGun && gunScript) gunScript->Use(dir);
}

void DetectWeapons::Fire(Vec3 dir) {
    if (gunScript) gunScript->Use(dir);
}

void DetectWeapons::StopUse() {
    if (hasGun && gunScript) gunScript->StopUse();
}

void DetectWeapons::Throw(Vec3 throwDir) {
    if (!hasGun || !gun || !gunScript || gun->GetComponent<Rigidbody>()) return;
    // Ends any use in progress while the script is still referenced; for a Grappler this cuts the
    // rope.
    gunScript->StopUse();
    hasGun = false;
    auto& body = gun->AddComponent<Rigidbody>();
    body.interpolation = engine::physics::RigidbodyInterpolation::Interpolate;
    body.SetMaxAngularVelocity(20);
    body.AddForce(throwDir * throwForce);
    auto& random = world().random();
    const float a = random.Range(-1.0f, 1.0f), b = random.Range(-1.0f, 1.0f), c = random.Range(-1.0f, 1.0f);
    // Random spin on each axis, with the third limited to between -0.4 and 0.4.
    body.AddRelativeTorque({a, b, 0.4f * c}, engine::physics::ForceMode::Impulse);
    if (auto layer = world().project().LayerIndex("Gun")) gun->SetLayer(*layer);
    gunScript->Drop();
    gun->transform().SetParent(nullptr, true);
    gun->transform().SetLocalScale(scale);
    gun = nullptr;
    gunScript = nullptr;
}

float DetectWeapons::GetRecoil() const { return gunScript ? gunScript->recoil : 0.0f; }

bool DetectWeapons::IsGrappler() const { return gun && gun->GetComponent<Grappler>(); }

Vec3 DetectWeapons::GetGrapplerPoint() const {
    // A zero vector means either that no grappler is held or that its rope is not attached.
    if (!IsGrappler()) return {};
    return gun->GetComponent<Grappler>()->GetGrapplePoint();
}

KINETIC_TYPE(DetectWeapons, engine::core::Behaviour) {
    // The registered name differs from the member: `socket` is known as "weaponPos".
    t.field("weaponPos", &DetectWeapons::socket);
    t.field("hasGun", &DetectWeapons::hasGun);
    t.field("speed", &DetectWeapons::speed);
    t.field("desiredRot", &DetectWeapons::desiredRot);
    t.field("desiredPos", &DetectWeapons::desiredPos);
    t.field("throwForce", &DetectWeapons::throwForce);
    t.op("Pickup", &DetectWeapons::Pickup);
}

}  // namespace game::combat
