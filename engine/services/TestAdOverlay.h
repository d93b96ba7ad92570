#pragma once
#include <functional>
#include <string>

#include "common/Vec2.h"
#include "engine/core/Object.h"
#include "engine/services/KestrelAds.h"

namespace engine::core {
class GameObject;
class World;
}  // namespace engine::core

namespace engine::ui {
class Text;
}

namespace engine::services {

// The clearly marked stand-ins for adverts that the local advert services put on the
// screen, built from UI objects that survive scene loads. A full-screen one covers and
// blocks everything below it; strips sit over the game where a real banner would.
class TestAdOverlay {
public:
    // What the one button of a full-screen advert says and does.
    struct Action {
        std::string label;  // "Close", "Skip"
        std::function<void()> pressed;
    };

    // A full-screen test advert ("TEST ADVERT", the service and kind, the unit) with one
    // button (finger-sized, top right) and a status line below the text.
    static core::GameObject& FullScreen(core::World& world, const std::string& title, const std::string& detail,
                                        Action action);
    // The status line of a full-screen advert (the countdown).
    static ui::Text* Status(core::GameObject& overlay);

    // A labelled strip of `size` canvas units whose top-left corner is at `topLeft`
    // from the screen's top-left corner (banners, native banners).
    static core::GameObject& Strip(core::World& world, const std::string& label, common::Vec2 topLeft,
                                   common::Vec2 size);
    // A strip of the standard banner size (320 x 50) at a banner position.
    static core::GameObject& Banner(core::World& world, const std::string& label, BannerPosition position);
};

}  // namespace engine::services
