#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"

namespace game::menus {

// One publisher's logo, shown when its keyword is part of the installed game's identifier:
//   { "keyword": "kinetic", "logo": "sprite:logoKinetic" }
struct PublisherLogo {
    KINETIC_REFLECTED;

    std::string keyword;
    engine::core::AssetRef<const engine::ui::Sprite> logo;
};

// Runs the splash scene: shows the publisher's logo for three seconds of game time, then
// loads the main menu (scene number 1) with a plain load. It never waits for input.
class Splash : public engine::core::Behaviour {
public:
    // The image showing the logo; it keeps the scene's picture unless a logo matches.
    engine::core::Ref<engine::ui::Image> SplashImage;
    // Tried in order; a later match replaces an earlier one.
    std::vector<PublisherLogo> publisherLogos;

    void Start() override;

    // The logo for this application identifier: the last entry whose keyword it contains,
    // or null when none does.
    const PublisherLogo* LogoFor(std::string_view applicationId) const;

private:
    engine::core::Routine ShowThenLoadMenu();
};

}  // namespace game::menus
