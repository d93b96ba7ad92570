/*
 * Carries out the lobby's button presses, which arrive as the operations registered at the end.
 * Scene changes go through the world's scenes and, where the run loop exists, through
 * Game::Instance. The link buttons each pass their own name to OpenLink, which looks it up in the
 * project's links and logs a missing address, a missing opener or a refusal.
 */
#include "game/levels/Lobby.h"

#include "engine/core/World.h"
#include "engine/services/UrlOpener.h"
#include "game/audio/AudioManager.h"
#include "game/levels/Game.h"
#include "engine/core/FieldCodecs.h"

namespace game::levels {

using engine::services::UrlOpener;
using engine::services::UrlOpenStatus;

void Lobby::LoadMap(const std::string& s) {
    if (s.empty()) return;
    world().scenes().LoadScene(s);
    // Without a loop the map is still loaded, but no run starts from here.
    if (Game::Instance) Game::Instance->StartGame();
}

void Lobby::Back() {
    // With a loop, leaving is its job. The lines below serve a world without one, so they set the
    // time scale back to 1 themselves before loading the menu.
    if (Game::Instance) {
        Game::Instance->MainMenu();
        return;
    }
    world().time().SetTimeScale(1);
    world().scenes().LoadScene("MainMenu");
}

void Lobby::Exit() { world().Quit(); }

void Lobby::ButtonSound() {
    if (Audio::AudioManager::Instance) Audio::AudioManager::Instance->Play("Button");
}

void Lobby::OpenLink(std::string_view operation) {
    const std::string op(operation);
    const auto& links = world().project().links;
    // The operation's own name is the key: OpenChatInvite looks for an entry "OpenChatInvite".
    const auto link = links.find(op);
    if (link == links.end()) {
        Log("Lobby." + op + ": no address under \"links\" in project.json");
        return;
    }
    const std::string& url = link->second;
    auto* opener = world().Get<UrlOpener>();
    if (!opener) {
        Log("Lobby." + op + ": no URL opener in this world, " + url + " not opened");
        return;
    }
    if (opener->Open(url) == UrlOpenStatus::Refused) Log("Lobby." + op + ": refused to open \"" + url + "\"");
}

void Lobby::OpenVideoChannel() { OpenLink("OpenVideoChannel"); }
void Lobby::OpenSocialFeed() { OpenLink("OpenSocialFeed"); }
void Lobby::OpenSocialPage() { OpenLink("OpenSocialPage"); }
void Lobby::OpenChatInvite() { OpenLink("OpenChatInvite"); }
void Lobby::OpenGameStorePage() { OpenLink("OpenGameStorePage"); }
void Lobby::OpenSecondVideoChannel() { OpenLink("OpenSecondVideoChannel"); }
void Lobby::OpenSecondSocialFeed() { OpenLink("OpenSecondSocialFeed"); }

// The link names here match those given to OpenLink, so a log line names the operation the button
// called; rename them together, along with the key in project.json.
KINETIC_TYPE(Lobby, engine::core::Behaviour) {
    t.op("LoadMap", &Lobby::LoadMap);
    t.op("Back", &Lobby::Back);
    t.op("Exit", &Lobby::Exit);
    t.op("ButtonSound", &Lobby::ButtonSound);
    t.op("OpenVideoChannel", &Lobby::OpenVideoChannel);
    t.op("OpenSocialFeed", &Lobby::OpenSocialFeed);
    t.op("OpenSocialPage", &Lobby::OpenSocialPage);
    t.op("OpenChatInvite", &Lobby::OpenChatInvite);
    t.op("OpenGameStorePage", &Lobby::OpenGameStorePage);
    t.op("OpenSecondVideoChannel", &Lobby::OpenSecondVideoChannel);
    t.op("OpenSecondSocialFeed", &Lobby::OpenSecondSocialFeed);
}

}  // namespace game::levels
