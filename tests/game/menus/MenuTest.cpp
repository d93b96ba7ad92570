/*
 * Plays the part of the player: each test builds a menu world, calls the handlers' methods in
 * place of button presses, and reads back panels, locks, labels, log lines and stored keys. State
 * that must exist at start-up goes in through the callback given to MenuWorld, which runs before
 * the scene loads; keys written later test only what is read later. Level counts, balances and
 * mode keys are checked from tables of cases. The character view needs a frame after its panel is
 * shown, so tests step the world before they use it.
 */
#include <gtest/gtest.h>

#include "engine/core/FieldCodecs.h"
#include "tests/game/menus/MenuWorld.h"

using namespace menutest;
using engine::storage::SettingsStore;

// The scene's Ads object asks for this type by the name "TestAds"; the empty body lists no fields
// for scene data to fill.
KINETIC_TYPE(menutest::TestAds, engine::core::Behaviour) {}

TEST(MainMenu, AFirstRunOpensLevelZeroOnlyWithNoCoinsCharacterZeroOwnedAndTheConsentNotice) {
    MenuWorld m;
    // One digit per panel, in the order main, mode, level selection, character selection, so 1000
    // is the main menu alone.
    EXPECT_EQ(m.Panels(), "1000");
    EXPECT_TRUE(m.Shown("Consent"));
    EXPECT_EQ(m.store->GetInt(keys::FirstTimeComing_1), 1);
    EXPECT_EQ(m.store->GetInt(keys::TotalCoinsEarned), 0);
    EXPECT_EQ(m.Label("Main/Coins"), "0");
    EXPECT_EQ(m.Label("LevelSelection/Coins"), "0");

    m.menu().showModeSelection();
    EXPECT_FALSE(m.FreeModeOpen());
    m.menu().selectMode(1);
    EXPECT_EQ(m.Panels(), "0010");
    EXPECT_TRUE(m.LevelOpen(0));
    // The stored count is the index of the last open level: a new store counts 0, which opens
    // level 0 and leaves 1 to 4 locked.
    for (int i = 1; i < 5; ++i) EXPECT_FALSE(m.LevelOpen(i)) << i;
    // Character 0 is owned: confirm, no price.
    m.menu().selectLevel(0);
    // Choosing the level only shows the character panel; its view starts on the next frame, and
    // until then the buttons are as the scene left them.
    m.Step();
    EXPECT_EQ(m.store->GetInt(keys::UnlockedPlayerKey(0)), 1);
    EXPECT_TRUE(m.Shown("Selection/Select"));
    EXPECT_FALSE(m.Shown("Selection/Buy"));
    EXPECT_FALSE(m.Shown("Selection/Price"));
}

TEST(MainMenu, TheFirstRunBalanceIsSetOnceAndEarnedCoinsStay) {
    MenuWorld m([](SettingsStore& s) {
        s.SetInt(keys::FirstTimeComing_1, 7);  // any non-zero value counts as done
        s.SetInt(keys::TotalCoinsEarned, 320);
    });
    // A first run starts from zero coins, so going through that set-up again would wipe the 320.
    EXPECT_EQ(m.store->GetInt(keys::TotalCoinsEarned), 320);
    EXPECT_EQ(m.Label("Main/Coins"), "320");
}

// A value of TotalLevelsUnlocked with what it must open. Level i is open when i <= stored, so 3
// opens levels 0 to 3, four in all, and -2 opens none.
struct UnlockCase {
    int stored;
    int openLevels;  // levels 0 .. openLevels-1 open
    bool freeMode;
};

class MainMenuUnlocks : public ::testing::TestWithParam<UnlockCase> {};

TEST_P(MainMenuUnlocks, TheStoredCountOpensItsLevelsAndFreeModePastThree) {
    const UnlockCase c = GetParam();
    MenuWorld m([&](SettingsStore& s) { s.SetInt(keys::TotalLevelsUnlocked, c.stored); });
    // Free mode opens at start-up already, before the level selection was ever shown.
    EXPECT_EQ(m.FreeModeOpen(), c.freeMode);
    m.menu().showLevelSelection();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(m.LevelOpen(i), i < c.openLevels) << "level " << i;
    // Asked a second time because opening the level selection must leave the free-mode lock as
    // start-up set it.
    EXPECT_EQ(m.FreeModeOpen(), c.freeMode);
}

// 3 and 4 sit on either side of the free-mode limit; 4 is also the count that opens the last of
// the five levels.
INSTANTIATE_TEST_SUITE_P(Counts, MainMenuUnlocks,
                         ::testing::Values(UnlockCase{3, 4, false}, UnlockCase{4, 5, true},
                                           // More than there are buttons: all open, nothing read past the list.
                                           UnlockCase{99, 5, true}, UnlockCase{-2, 0, false}));

TEST(MainMenu, ACountPastTheLastLevelButtonIsLogged) {
    MenuWorld m([](SettingsStore& s) { s.SetInt(keys::TotalLevelsUnlocked, 12); });
    m.menu().showLevelSelection();
    // Logged compares whole lines, so the handler's wording, the count and the last index (five
    // buttons, so 4) must all match.
    EXPECT_TRUE(m.Logged("MainMenuScriptHandler: TotalLevelsUnlocked 12 is past the last level button 4"));
}

TEST(MainMenu, AnyStoredConsentHidesTheNotice) {
    // Agreeing stores 1; the 2 here shows that the notice does not depend on that exact value.
    MenuWorld m([](SettingsStore& s) { s.SetInt(keys::Consent, 2); });
    EXPECT_FALSE(m.Shown("Consent"));
}

TEST(MainMenu, AgreeingHidesTheNoticeAndStoresTheConsent) {
    MenuWorld m;
    m.menu().IAgree();
    EXPECT_FALSE(m.Shown("Consent"));
    EXPECT_EQ(m.store->GetInt(keys::Consent), 1);
}

TEST(MainMenu, PanelsFollowTheirStateMachineWithAnAdvertAtEachSelectionOpening) {
    MenuWorld m;
    auto& menu = m.menu();
    // Adverts are compared with a count taken just before, so whatever start-up asked for does not
    // matter.
    const int ads0 = m.ads().interstitials;
    menu.showModeSelection();
    EXPECT_EQ(m.Panels(), "0100");
    EXPECT_EQ(m.ads().interstitials, ads0 + 1);

    menu.selectMode(2);  // free mode locked: nothing at all
    EXPECT_EQ(m.Panels(), "0100");
    // A refused mode must leave its key alone, because the character view later picks the scene to
    // load from these keys.
    EXPECT_EQ(m.store->GetInt(keys::FreeMode), 0);
    menu.selectMode(7);
    EXPECT_EQ(m.Panels(), "0100");

    menu.selectMode(1);
    EXPECT_EQ(m.Panels(), "0010");
    EXPECT_TRUE(m.Logged("Selected Mode is DownTownMode"));
    // Each mode stores its own number under its own key: 1 under DownTownMode here, 2 under
    // FreeMode when free mode is chosen.
    EXPECT_EQ(m.store->GetInt(keys::DownTownMode), 1);
    EXPECT_EQ(m.store->GetInt(keys::FreeMode), 0);
    EXPECT_TRUE(menu.inLevelSelectionNow());

    // On a first run only level 0 is open. A locked level and an index without a button are both
    // ignored, leaving the panel where it is.
    menu.selectLevel(2);  // locked
    EXPECT_EQ(m.Panels(), "0010");
    menu.selectLevel(9);  // no such button
    EXPECT_EQ(m.Panels(), "0010");
    menu.selectLevel(0);
    EXPECT_EQ(m.Panels(), "0001");
    EXPECT_EQ(m.store->GetInt(keys::SelectedLevel), 0);

    menu.backFromSelectionScene();  // career: back to the levels
    EXPECT_EQ(m.Panels(), "0010");
    EXPECT_TRUE(m.Logged("Form Other Mode"));
    // The same back call serves two panels, so what it does depends on where the menu stands: the
    // first call leaves the levels, the second leaves the modes. The count is taken again before
    // each, since earlier steps asked for adverts too.
    int ads = m.ads().interstitials;
    menu.backFromLevelSelection();  // levels -> modes, with an advert
    EXPECT_EQ(m.Panels(), "0100");
    EXPECT_EQ(m.ads().interstitials, ads + 1);
    ads = m.ads().interstitials;
    menu.backFromLevelSelection();  // modes -> main, without one
    EXPECT_EQ(m.Panels(), "1000");
    EXPECT_EQ(m.ads().interstitials, ads);
}

TEST(MainMenu, FreeModeGoesStraightToTheCharactersAndBackToTheModes) {
    // 4 is the lowest count that opens free mode; with less, selectMode(2) would do nothing.
    MenuWorld m([](SettingsStore& s) { s.SetInt(keys::TotalLevelsUnlocked, 4); });
    m.menu().showModeSelection();
    m.menu().selectMode(2);
    EXPECT_EQ(m.Panels(), "0001");
    EXPECT_TRUE(m.Logged("Selected Mode is FreeMode"));
    EXPECT_EQ(m.store->GetInt(keys::FreeMode), 2);
    EXPECT_EQ(m.store->GetInt(keys::DownTownMode), 0);
    // Free mode never passed through the levels, so back skips them, where career returns to 0010.
    m.menu().backFromSelectionScene();
    EXPECT_EQ(m.Panels(), "0100");
    EXPECT_TRUE(m.Logged("Form Free Mode"));
}

TEST(MainMenu, ComingBackThroughNextOpensTheLevelSelectionOnceAndClearsTheFlags) {
    MenuWorld m([](SettingsStore& s) {
        s.SetInt(keys::NextLevel, 1);
        s.SetInt(keys::ComingFromGP, 1);
        s.SetInt(keys::TotalLevelsUnlocked, 1);
    });
    EXPECT_EQ(m.Panels(), "0010");
    EXPECT_TRUE(m.LevelOpen(1));
    // A lower bound only: opening the level selection asks for an advert, and the test does not
    // fix how many start-up asks for in all.
    EXPECT_GE(m.ads().interstitials, 1);
    // With both flags back at 0, the next start has nothing left that would send it past the main
    // menu.
    EXPECT_EQ(m.store->GetInt(keys::NextLevel), 0);
    EXPECT_EQ(m.store->GetInt(keys::ComingFromGP), 0);
}

TEST(MainMenu, AWatchedRewardedVideoAddsItsCoinsThroughTheStore) {
    MenuWorld m([](SettingsStore& s) {
        // Marks the first run as done, so that start-up keeps the 5 coins.
        s.SetInt(keys::FirstTimeComing_1, 1);
        s.SetInt(keys::TotalCoinsEarned, 5);
    });
    // No balance here is -1, so reading 45 later proves that the listener was called. The
    // subscription is declared after the menu world and is therefore destroyed before it.
    int announced = -1;
    auto sub = game::core::GameFloor::Of(*m.world).coinsChanged.Listen([&](int c) { announced = c; });
    game::core::GameFloor::Of(*m.world).rewardedVideoWatched.Raise();
    // The scene sets coinstoadd to 40, so 5 + 40 = 45, and the store, the event and the label must
    // agree on it.
    EXPECT_EQ(m.store->GetInt(keys::TotalCoinsEarned), 45);
    EXPECT_EQ(announced, 45);
    EXPECT_EQ(m.Label("Main/Coins"), "45");
}

TEST(MainMenu, TwoSoundTogglesLeaveTheVolumeOn) {
    MenuWorld m;
    m.menu().SoundToggle();
    EXPECT_FALSE(m.menu().soundIsOn());
    EXPECT_EQ(m.audio->listenerVolume(), 0.0f);
    m.menu().SoundToggle();
    EXPECT_TRUE(m.menu().soundIsOn());
    EXPECT_EQ(m.audio->listenerVolume(), 1.0f);
}

TEST(MainMenu, TheLoadingBarFillsByItselfUntilFull) {
    MenuWorld m;
    auto& image = m.world->CreateObject("Bar").AddComponent<engine::ui::Image>();
    // The scene leaves LoadingBar unset, so the test supplies an image of its own.
    m.menu().LoadingBar = engine::core::Ref<engine::ui::Image>(&image);
    image.SetFillAmount(0);
    // Raising the flag by hand runs the fill without loading a scene.
    m.menu().isLoading = true;
    m.Step(100);
    // 0.6 after 100 frames is 0.006 a frame at an even pace. 80 more would make 1.08, so the fill
    // has to stop at exactly 1, and the flag drops once it is full.
    EXPECT_NEAR(image.fillAmount(), 0.6f, 1e-3f);
    EXPECT_TRUE(m.menu().isLoading);
    m.Step(80);
    EXPECT_EQ(image.fillAmount(), 1.0f);
    EXPECT_FALSE(m.menu().isLoading);
}

// ---------------------------------------------------------------- coin store

TEST(CoinStore, TheFirstStoreServesTheFloorAndSurvivesALaterCopy) {
    MenuWorld m;
    auto* first = &m.coins();
    EXPECT_EQ(game::core::GameFloor::Of(*m.world).coinStore.get(), first);
    // A second store in the same world must give way: after a frame its whole object is gone and
    // the first still serves.
    m.world->CreateObject("Copy").AddComponent<game::menus::StoreScriptHandler>();
    m.Step();
    EXPECT_EQ(&m.coins(), first);
    EXPECT_EQ(m.world->Find("Copy"), nullptr);
    // The reward table is 10, 20, 30, 40, 50 and counts from 0, so level 3 earns 40 and index 5 is
    // the first one past it.
    EXPECT_EQ(m.coins().getRewardOfLevel(3), 40);
    EXPECT_EQ(m.coins().getRewardOfLevel(5), 0);  // past the table: nothing, and logged
    EXPECT_TRUE(m.Logged("StoreScriptHandler: no reward of level 5, using 0"));
}

// A starting balance and whether it buys character 1 at 100: 100 is just enough, 99 is one short.
struct BuyCase {
    int balance;
    bool bought;
};

class Buying : public ::testing::TestWithParam<BuyCase> {};

TEST_P(Buying, ACharacterSellsAtItsPriceAndNotBelow) {
    const BuyCase c = GetParam();
    MenuWorld m([&](SettingsStore& s) {
        s.SetInt(keys::FirstTimeComing_1, 1);
        s.SetInt(keys::TotalCoinsEarned, c.balance);
    });
    m.OpenCharacters();
    auto& view = m.view();
    view.leftRightState(true);  // character 1, price 100
    EXPECT_TRUE(m.Shown("Selection/Buy"));
    EXPECT_EQ(m.Label("Selection/Price/PriceText"), "100");
    view.buyProduct();
    EXPECT_EQ(m.Shown("Selection/NotEnough"), !c.bought);
    EXPECT_EQ(m.Shown("Selection/Select"), c.bought);
    EXPECT_EQ(m.Shown("Selection/Buy"), !c.bought);
    EXPECT_EQ(m.store->GetInt(keys::UnlockedPlayerKey(1)), c.bought ? 1 : 0);
    // A sale takes exactly the price, so 130 leaves 30 and 100 leaves 0; a refused one leaves 99
    // untouched.
    const int left = c.bought ? c.balance - 100 : c.balance;
    EXPECT_EQ(m.store->GetInt(keys::TotalCoinsEarned), left);
    EXPECT_EQ(m.Label("Main/Coins"), std::to_string(left));
    // Stepping away and back keeps what was bought.
    view.leftRightState(true);
    view.leftRightState(false);
    // Stepping back to character 1 sets the buttons anew, so this shows that ownership outlives
    // the moment of the sale.
    EXPECT_EQ(m.Shown("Selection/Select"), c.bought);
}

INSTANTIATE_TEST_SUITE_P(Balances, Buying, ::testing::Values(BuyCase{100, true}, BuyCase{99, false}, BuyCase{130, true}));

// ---------------------------------------------------------------- character view

TEST(CharacterView, ArrowsHideAtBothEndsAndModelsFollow) {
    MenuWorld m;
    m.OpenCharacters();
    auto& view = m.view();
    // Reads both arrows afresh at each call: L or R when shown, a dash when hidden.
    auto arrows = [&] { return std::string(m.Shown("Selection/Left") ? "L" : "-") + (m.Shown("Selection/Right") ? "R" : "-"); };
    EXPECT_EQ(arrows(), "-R");
    view.leftRightState(true);
    EXPECT_EQ(arrows(), "LR");
    EXPECT_FALSE(m.Shown("Selection/Model0"));
    EXPECT_TRUE(m.Shown("Selection/Model1"));
    view.leftRightState(true);
    EXPECT_EQ(arrows(), "L-");
    EXPECT_EQ(m.Label("Selection/Price/PriceText"), "250");
    view.leftRightState(true);  // past the end: stays
    EXPECT_EQ(view.currentSelected, 2);
    view.leftRightState(false);
    view.leftRightState(false);
    EXPECT_EQ(arrows(), "-R");
    EXPECT_TRUE(m.Shown("Selection/Model0"));
}

TEST(CharacterView, WithTwoCharactersTheLastStillOffersTheWayBack) {
    // The end of the list must follow the number of models: with two, index 1 is already the last,
    // though the price table still has three entries.
    MenuWorld m({}, MenuOptions{.models = 2});
    m.OpenCharacters();
    m.view().leftRightState(true);
    EXPECT_TRUE(m.Shown("Selection/Left"));
    EXPECT_FALSE(m.Shown("Selection/Right"));
}

TEST(CharacterView, WithOneCharacterBothArrowsHide) {
    MenuWorld m({}, MenuOptions{.models = 1});
    m.OpenCharacters();
    EXPECT_FALSE(m.Shown("Selection/Left"));
    EXPECT_FALSE(m.Shown("Selection/Right"));
}

TEST(CharacterView, ASceneIndexOutsideTheModelsFallsBackToTheFirstAndIsLogged) {
    // With index 5 the scene marks none of the three models active, so a visible Model0 can only
    // come from the view's own fallback.
    MenuWorld m({}, MenuOptions{.models = 3, .currentSelected = 5});
    m.OpenCharacters();
    EXPECT_EQ(m.view().currentSelected, 0);
    EXPECT_TRUE(m.Shown("Selection/Model0"));
    EXPECT_TRUE(m.Logged("SelectionStoreHandler: character 5 is not in the list of 3, showing 0"));
}

// Values for the two mode keys and the log line that confirming must write.
struct ConfirmCase {
    int downTown, freeMode;
    const char* line;  // nullptr: nothing loads
};

class Confirming : public ::testing::TestWithParam<ConfirmCase> {};

TEST_P(Confirming, TheModeKeysChooseTheScene) {
    const ConfirmCase c = GetParam();
    MenuWorld m;
    // Written straight to the store after start-up, past selectMode, so that pairs the menu would
    // not store itself can be tried.
    m.store->SetInt(keys::DownTownMode, c.downTown);
    m.store->SetInt(keys::FreeMode, c.freeMode);
    m.OpenCharacters();
    // One step right and one back, so the character confirmed is 0 again, reached by way of the
    // arrows.
    m.view().leftRightState(true);
    m.view().leftRightState(false);
    m.view().selectedPlayer();
    EXPECT_EQ(m.store->GetInt(keys::CurrentSelectedPlayer), 0);
    // Loading replaces the character panel; when no mode matches, the panel stays and loading
    // never appears.
    EXPECT_EQ(m.Shown("Loading"), c.line != nullptr);
    EXPECT_EQ(m.Shown("Selection"), c.line == nullptr);
    if (c.line) {
        EXPECT_TRUE(m.Logged(c.line));
    } else {
        EXPECT_FALSE(m.Logged("Selected Mode is Career"));
        EXPECT_FALSE(m.Logged("Selected Mode Other is free"));
    }
}

// The last case holds 1 under FreeMode, which is not free mode's number 2, so nothing may load.
INSTANTIATE_TEST_SUITE_P(Modes, Confirming,
                         ::testing::Values(ConfirmCase{1, 0, "Selected Mode is Career"},
                                           ConfirmCase{0, 2, "Selected Mode Other is free"},
                                           ConfirmCase{0, 1, nullptr}));
