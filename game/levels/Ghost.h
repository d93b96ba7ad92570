#pragma once
#include "engine/core/Behaviour.h"
#include "game/levels/GhostTrack.h"

namespace game::levels {

// The translucent figure of a map's best run: it stands where that run's player was at
// the stopwatch's time (its yaw turning the figure) and shows while the "Ghost" option
// is on. Records spawns it with each attempt that has a best run to follow.
class Ghost : public engine::core::Behaviour {
public:
    void Follow(GhostTrack track);
    const GhostTrack& track() const { return track_; }

    void Update() override;

private:
    void Show(bool on);

    GhostTrack track_;
    bool shown_ = true;
};

}  // namespace game::levels
