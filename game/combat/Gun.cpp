/*
 * Poses the player's held gun rig frame by frame. Update stops early while the player has no gun;
 * otherwise Bob picks a bob offset, the rotation eases toward the grapple point or the lagging
 * view, and the position eases toward rest minus sway plus bob. Shoot jolts the current pose at
 * once, and the easing in later updates brings it back. Start has to take the rest position before
 * either of them moves the rig.
 */
#include "game/combat/Gun.h"

#include <algorithm>

#include "common/Mathf.h"
#include "common/Quat.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameFloor.h"

namespace game::combat {

using common::Quat;
using common::Vec3;

namespace {
game::core::IPlayer* ThePlayer(engine::core::World& world) { return game::core::GameFloor::Of(world).player.get(); }
}  // namespace

void Gun::Start() {
    Instance = this;
    defaultPos = transform().localPosition();
    if (game::core::IPlayer* p = ThePlayer(world())) rb = p->GetRb();
}

void Gun::OnDestroy() {
    // A newer rig may already have taken the slot, so a rig clears it only while it still holds
    // it.
    if (Instance == this) Instance = nullptr;
}

void Gun::Update() {
    game::core::IPlayer* p = ThePlayer(world());
    if (p && !p->HasGun()) return;
    const float dt = time().deltaTime;
    Bob();

    const Vec3 g = p ? p->GetGrapplePoint() : Vec3{};
    const Quat look = common::LookRotation((g - transform().position()).normalized());

    engine::core::Transform* parent = transform().parent();
    const Vec3 parentEuler = parent ? parent->eulerAngles() : Vec3{};
    // Measures the turn since the yaw stored at the end of the last full update, so prevRotation
    // must be written after this line.
    rotationOffset += common::DeltaAngle(parentEuler.y, prevRotation.y);
    rotationOffset = common::Clamp(rotationOffset, -90.0f, 90.0f);
    rotationOffset = common::SmoothDamp(rotationOffset, 0.0f, rotVelY, 0.025f, dt);

    // A zero point stands for no grapple; the lag angle then goes into both yaw and roll.
    const Quat target = g == Vec3{} ? Quat::fromEuler(parentEuler - Vec3{0, rotationOffset, rotationOffset}) : look;
    transform().SetRotation(common::Slerp(transform().rotation(), target, dt * speed));

    Vec3 o;
    if (p) {
        const common::Vec2 rel = p->FindVelRelativeToLook() * posOffset;
        // Limits the sway of a fall: at 0.004 per unit, a fall speed of -20 already gives -0.08,
        // so the rig rises no further.
        o = {rel.x, std::max(p->GetFallSpeed() * posOffset, -0.08f), rel.y};
    }
    transform().SetLocalPosition(
        common::SmoothDamp(transform().localPosition(), defaultPos - o + desiredBob, posVel, posSpeed, dt));
    prevRotation = parentEuler;
}

void Gun::Bob() {
    game::core::IPlayer* p = ThePlayer(world());
    // In the air the last bob offset is kept rather than cleared.
    if (!rb || !p || !p->IsGrounded()) return;
    if (rb->velocity().magnitude() < 4) {
        desiredBob = {};
        return;
    }
    const float t = static_cast<float>(time().time) * bobSpeed;
    // Taking off half the range centres the swing on the rest position: 0.12 runs from -0.06 to
    // 0.06.
    desiredBob = {common::PingPong(t, xBob) - xBob / 2, common::PingPong(t, yBob) - yBob / 2,
                  common::PingPong(t, zBob) - zBob / 2};
}

void Gun::Shoot() {
    game::core::IPlayer* p = ThePlayer(world());
    const float r = p ? p->GetRecoil() : 0.0f;
    // The shift adds to the current position, so quick shots pile up, while the pitch is set
    // afresh. A recoil of 0.3 lifts by 0.075, pulls back by 0.2 and pitches by -18 degrees.
    transform().SetLocalPosition(transform().localPosition() + Vec3{0, r / 4, -r / 1.5f});
    transform().SetLocalRotation(Quat::fromEuler(-60 * r, 0, 0));
}

KINETIC_TYPE(Gun, engine::core::Behaviour) {
    t.field("speed", &Gun::speed);
    t.field("posSpeed", &Gun::posSpeed);
    t.field("posOffset", &Gun::posOffset);
    t.field("defaultPos", &Gun::defaultPos);
    t.field("posVel", &Gun::posVel);
    t.field("rb", &Gun::rb);
    t.field("rotationOffset", &Gun::rotationOffset);
    t.field("rotVelY", &Gun::rotVelY);
    t.field("prevRotation", &Gun::prevRotation);
    t.field("desiredBob", &Gun::desiredBob);
    t.field("xBob", &Gun::xBob);
    t.field("yBob", &Gun::yBob);
    t.field("zBob", &Gun::zBob);
    t.field("bobSpeed", &Gun::bobSpeed);
    t.op("Shoot", &Gun::Shoot);
}

}  // namespace game::combat
