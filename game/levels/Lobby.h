#pragma once
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"

namespace game::levels {

// The time-trial lobby's buttons: maps by scene name, back to the main menu (its Back
// button is the lobby's back button, which "Cancel" presses: Escape, the phone's back
// key, a pad's Start), quitting, the button sound and the outward links. Link addresses come from the "links" section of
// content/project.json (operation name -> address) and open through the world's
// UrlOpener; a missing address or opener is logged and nothing opens.
class Lobby : public engine::core::Behaviour {
public:
    // Loads scene `s` and starts the run; an empty name does nothing.
    void LoadMap(const std::string& s);
    // Back to the scene named "MainMenu".
    void Back();
    void Exit();
    void ButtonSound();

    void OpenVideoChannel();
    void OpenSocialFeed();
    void OpenSocialPage();
    void OpenChatInvite();
    void OpenGameStorePage();
    void OpenSecondVideoChannel();
    void OpenSecondSocialFeed();

private:
    void OpenLink(std::string_view operation);
};

}  // namespace game::levels
