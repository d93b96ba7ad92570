#pragma once
#include <optional>

#include "common/Quat.h"
#include "common/Vec3.h"
#include "engine/core/Behaviour.h"

namespace game::menus {

// Glides the menu camera between four viewpoints (main, options, play, about) as the
// menu's buttons ask, with a faint camera shake that never stops. Until a viewpoint
// with an orientation is chosen the camera keeps the scene's orientation.
class MenuCamera : public engine::core::Behaviour {
public:
    void Start() override;
    void Update() override;

    void Main();
    void Options();  // moves only; the orientation stays as it is heading
    void Play();
    void About();

    common::Vec3 playViewpoint() const { return play; }
    common::Vec3 destination() const { return desiredPos; }
    std::optional<common::Quat> heading() const { return desiredRot; }

private:
    common::Vec3 startPos;
    common::Vec3 options{0, 3.6f, 8};
    common::Vec3 play{1, 4.6f, 5.5f};
    common::Vec3 about{1, 5.5f, 5.5f};
    common::Vec3 desiredPos;
    common::Vec3 posVel;
    common::Vec3 startRot, playRot, aboutRot;
    std::optional<common::Quat> desiredRot;
};

}  // namespace game::menus
