#pragma once
#include <vector>

#include "common/Vec3.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Object.h"
#include "game/combat/Pickup.h"

namespace engine::physics {
class SpringJoint;
struct RaycastHit;
}  // namespace engine::physics
namespace engine::render {
class LineRenderer;
}

namespace game::combat {

// The grappling hook, held like a gun. While held it shows an aim marker on the
// grappleable surface nearest the line of sight (aim assist in ten widening rings);
// while fire is held it ties the player's body to one point with a spring (one attach
// per press); releasing cuts the rope. The rope is drawn as a sagging, wobbling wave
// that straightens out within a fraction of a second.
// States: idle (no rope), attached (rope and joint), failed attempt (nothing found;
// holds until fire is released).
class Grappler final : public Pickup {
public:
    using Vec3 = common::Vec3;

    engine::core::Ref<engine::core::Transform> tip;  // child 0, found before the first frame
    bool grappling = false;                          // an attempt is in progress
    engine::core::LayerMask whatIsGround;            // what can be grappled
    Vec3 grapplePoint;                               // the anchor; zero: no rope
    engine::core::Ref<engine::physics::SpringJoint> joint;  // on the player object while attached
    engine::core::Ref<engine::render::LineRenderer> lr;     // the rope
    Vec3 endPoint;                                   // the rope's drawn end
    float offsetMultiplier = 0;                      // wave strength: 2 at attach, decays to 0
    float offsetVel = 0;
    engine::core::Ref<engine::core::GameObject> aim;  // the aim marker
    int positions = 100;                             // points of the drawn rope
    Vec3 aimVel, scaleVel;
    Vec3 nearestPoint;                               // the last aim-assist target; zero: none

    static constexpr float kRange = 70;

    // Attaches (once per press of fire); the argument is ignored: the hook aims from the
    // camera.
    void Use(Vec3 attackDirection) override;
    // The aim assist, every frame while held.
    void OnAim() override;
    // Cuts the rope.
    void StopUse() override;
    Vec3 GetGrapplePoint() const { return grapplePoint; }

    // Among `hits`, the point on the shape of the nearest hit closest to the line of sight
    // at that hit's depth; zero for none.
    Vec3 FindNearestPoint(const std::vector<engine::physics::RaycastHit>& hits) const;

    void Start() override;
    void LateUpdate() override;

private:
    // Every hit along a camera ray `direction`, appended to `hits`.
    void CastAll(Vec3 direction, std::vector<engine::physics::RaycastHit>& hits) const;
    void HideAim();
    void DrawRope();
    std::vector<Vec3> rope_;
};

}  // namespace game::combat
