/*
 * Shows a logo picked by application identifier, then moves on to the menu scene. Start sets the
 * picture first and then starts the timed routine, so the load happens whether or not a logo
 * matched.
 */
#include "game/menus/Splash.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"

namespace game::menus {

namespace {
constexpr float kLogoSeconds = 3.0f;
constexpr int kMainMenuScene = 1;
}  // namespace

void Splash::Start() {
    if (const PublisherLogo* match = LogoFor(world().project().ads.applicationId); match && SplashImage)
        SplashImage->sprite = match->logo;
    StartCoroutine(ShowThenLoadMenu());
}

const PublisherLogo* Splash::LogoFor(std::string_view applicationId) const {
    const PublisherLogo* match = nullptr;
    // An empty keyword is skipped because find would report it in any identifier. With "kin"
    // listed before "kinetic", an identifier containing "kinetic" gets the second entry.
    for (const auto& entry : publisherLogos)
        if (!entry.keyword.empty() && applicationId.find(entry.keyword) != std::string_view::npos) match = &entry;
    return match;
}

engine::core::Routine Splash::ShowThenLoadMenu() {
    co_await engine::core::WaitForSeconds{kLogoSeconds};
    world().scenes().LoadScene(kMainMenuScene);
}

KINETIC_TYPE(PublisherLogo, void) {
    t.field("keyword", &PublisherLogo::keyword);
    t.field("logo", &PublisherLogo::logo);
}

KINETIC_TYPE(Splash, engine::core::Behaviour) {
    t.field("SplashImage", &Splash::SplashImage);
    t.field("publisherLogos", &Splash::publisherLogos);
}

}  // namespace game::menus
