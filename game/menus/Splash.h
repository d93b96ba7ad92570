#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"

namespace game::menus {

// Runs the splash scene: shows the logo for three seconds of game time, then loads
// the main menu (scene number 1) with a plain load. It never waits for input.
class Splash : public engine::core::Behaviour {
public:
    // The image showing the logo; the scene's picture stays as it is.
    engine::core::Ref<engine::ui::Image> SplashImage;

    void Start() override;

private:
    engine::core::Routine ShowThenLoadMenu();
};

}  // namespace game::menus
