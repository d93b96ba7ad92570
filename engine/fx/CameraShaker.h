#pragma once
#include <memory>
#include <vector>

#include "common/Quat.h"
#include "common/Vec3.h"
#include "engine/core/Behaviour.h"
#include "engine/fx/Shake.h"

namespace engine::core {
class World;
}

namespace engine::fx {

// Camera shake: put it on the camera object itself, below the pivot that game code
// moves and turns (the rig's camera child), because it owns that object's local pose.
// In its LateUpdate it sets the local pose to the rest pose plus the sum of all running
// shakes (position offsets in the parent's space; rotation offsets as Euler degrees
// applied on top of the rest rotation). The rest pose is the local pose the object had
// when shaking began, and whatever other code writes there later (position and rotation
// each on their own). When the last shake ends the object is put back exactly at its
// rest pose, so shakes never drift it. Shakes run on scaled time (they freeze while the
// game is paused). Noise: Perlin, per axis, advanced at `roughness` x fade per second;
// the amount is noise x magnitude x fade / 2, times the influence vectors.
//
// Game code reaches the scene's shaker with CameraShaker::Main(world).
class CameraShaker final : public core::Behaviour {
public:
    common::Vec3 defaultPosInfluence{0.15f, 0.15f, 0.15f};
    common::Vec3 defaultRotInfluence{1, 1, 1};

    // The first enabled CameraShaker on an active object (creation order), or null.
    static CameraShaker* Main(const core::World& world);

    // Fades in over fadeInTime, then straight out over fadeOutTime, then ends.
    ShakeHandle ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime);
    ShakeHandle ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime,
                          common::Vec3 posInfluence, common::Vec3 rotInfluence);
    // Fades in and holds until its handle fades it out or stops it.
    ShakeHandle StartShake(float magnitude, float roughness, float fadeInTime);
    ShakeHandle StartShake(float magnitude, float roughness, float fadeInTime, common::Vec3 posInfluence,
                           common::Vec3 rotInfluence);

    size_t shakeCount() const { return shakes_.size(); }
    const std::vector<std::shared_ptr<Shake>>& shakes() const { return shakes_; }
    common::Vec3 restPosition() const;
    common::Quat restRotation() const;

    void LateUpdate() override;
    void OnDisable() override;

private:
    ShakeHandle Add(float magnitude, float roughness, float fadeIn, float fadeOut, bool oneShot, common::Vec3 pos,
                    common::Vec3 rot);
    void CaptureRestIfMoved();

    std::vector<std::shared_ptr<Shake>> shakes_;
    bool applied_ = false;  // the local pose is ours (rest + offset)
    common::Vec3 restPos_, lastPos_;
    common::Quat restRot_, lastRot_;
};

}  // namespace engine::fx
