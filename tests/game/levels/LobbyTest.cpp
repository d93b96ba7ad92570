/*
 * Covers the lobby's links, sounds and quit button, and the ways into the lobby from the main menu
 * and from PlayUI. A link operation looks up its address in the project settings under its own
 * name and hands it to the world's URL opener, which in TimeTrialWorld only records it. Scene
 * changes are checked after stepping, since they happen at the end of a frame.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "game/audio/AudioManager.h"
#include "game/levels/Game.h"
#include "game/levels/Lobby.h"
#include "game/levels/PlayUI.h"
#include "tests/game/levels/TimeTrialWorld.h"

using game::levels::Game;
using game::levels::Lobby;

TEST(Lobby, EachLinkOpensItsConfiguredAddress) {
    levelstest::TimeTrialWorld w;
    w.Load("TimeTrialLobby");
    Lobby& lobby = *w.world->FindObjectOfType<Lobby>();
    const auto& links = w.world->project().links;
    for (const char* op : {"OpenVideoChannel", "OpenSocialFeed", "OpenSocialPage", "OpenChatInvite",
                           "OpenGameStorePage", "OpenSecondVideoChannel", "OpenSecondSocialFeed"}) {
        SCOPED_TRACE(op);
        ASSERT_TRUE(engine::core::CallOp(lobby, op));
        ASSERT_FALSE(w.opener.opened().empty());
        EXPECT_EQ(w.opener.opened().back(), links.at(op));
    }
    // One opening for each of the seven operations; a link opened twice would pass the check in
    // the loop but not this one.
    EXPECT_EQ(w.opener.opened().size(), 7u);
}

TEST(Lobby, AMissingAddressOrOpenerIsLoggedAndOpensNothing) {
    // Empty project settings mean no links. This world has no opener either, so the message also
    // shows that the address is looked up first.
    engine::core::World world({.contentDir = engine::core::DefaultContentDir(), .headless = true},
                              engine::core::ProjectSettings{});
    world.log().SetEcho(false);
    world.log().SetCapture(true);
    Lobby& lobby = world.CreateObject("Lobby").AddComponent<Lobby>();
    lobby.OpenChatInvite();
    EXPECT_TRUE(world.log().Contains("Lobby.OpenChatInvite: no address under \"links\" in project.json"));

    // With no settings passed in, the address is found, and the call gets as far as the missing
    // opener.
    engine::core::World configured({.contentDir = engine::core::DefaultContentDir(), .headless = true});
    configured.log().SetEcho(false);
    configured.log().SetCapture(true);
    configured.CreateObject("Lobby").AddComponent<Lobby>().OpenChatInvite();
    EXPECT_TRUE(configured.log().Contains("Lobby.OpenChatInvite: no URL opener in this world"));
}

TEST(Lobby, ButtonsPlayTheButtonSoundAndQuitEndsTheGame) {
    levelstest::TimeTrialWorld w;
    w.Load("TimeTrialLobby");
    w.Step();
    ASSERT_NE(Audio::AudioManager::Instance, nullptr);
    const auto* button = Audio::AudioManager::Instance->Find("Button");
    ASSERT_NE(button, nullptr);
    // Silent before the tap, so the sound checked afterwards comes from the button.
    EXPECT_FALSE(button->source->isPlaying());

    // The "Quit" button in the top-right corner: the click sound, then the quit.
    w.Tap(1180, 60);
    EXPECT_TRUE(button->source->isPlaying());
    EXPECT_TRUE(w.world->quitRequested());
}

TEST(MainMenu, TheTimeTrialButtonOpensTheLobbyWithoutStartingARun) {
    levelstest::TimeTrialWorld w;
    w.Load("TimeTrialLobby");
    w.Step();
    Game::Instance->MainMenu();
    w.Step();
    ASSERT_EQ(w.scene(), "MainMenu");

    // The consent notice comes first ("I agree", below the middle), then "Time trial",
    // second in the column on the left, through the loading screen.
    w.Step(2);
    w.Tap(490, 510);
    w.Tap(296, 456);
    // Waits for the loading screen, but gives up after 30 frames so that a failed load ends in the
    // check below.
    for (int i = 0; i < 30 && w.scene() != "TimeTrialLobby"; ++i) w.Step();
    EXPECT_EQ(w.scene(), "TimeTrialLobby");
    EXPECT_FALSE(Game::Instance->playing());
}

TEST(PlayUI, PlayLoadsSceneNumberOne) {
    levelstest::TimeTrialWorld w;
    // Starting on a map, not in the lobby, makes the change of scene visible.
    w.Load("Map1");
    // The build list counts from 0 with MainMenu first, so scene number 1 is TimeTrialLobby.
    w.world->CreateObject("Play").AddComponent<game::levels::PlayUI>().Play();
    w.Step();
    EXPECT_EQ(w.scene(), "TimeTrialLobby");
}
