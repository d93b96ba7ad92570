#include "game/menus/Splash.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/core/FieldCodecs.h"

namespace game::menus {

namespace {
constexpr float kLogoSeconds = 3.0f;
constexpr int kMainMenuScene = 1;
}  // namespace

void Splash::Start() { StartCoroutine(ShowThenLoadMenu()); }

engine::core::Routine Splash::ShowThenLoadMenu() {
    co_await engine::core::WaitForSeconds{kLogoSeconds};
    world().scenes().LoadScene(kMainMenuScene);
}

KINETIC_TYPE(Splash, engine::core::Behaviour) { t.field("SplashImage", &Splash::SplashImage); }

}  // namespace game::menus
