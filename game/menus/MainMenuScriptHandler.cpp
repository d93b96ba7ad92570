/*
 * Drives the main menu by switching panels and storing the player's choices as integer keys.
 * OnStart prepares the scene: it gathers the level buttons, starts the music, shows the consent
 * notice if it is due, refreshes the coins and may jump straight to the level selection. The lock
 * overlays are themselves the gate, since selectMode and selectLevel refuse while an overlay is
 * active. Two flags, `inLevelSelection` and `inSelectionScene`, tell the back buttons where they
 * are. Music, adverts and the coin store are looked up at each use, and the step is skipped or
 * given a fallback when one is absent.
 */
#include "game/menus/MainMenuScriptHandler.h"

#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"
#include "game/core/GameFloor.h"
#include "game/core/LoadingPercent.h"
#include "game/core/Show.h"
#include "game/core/StoredKeys.h"
#include "game/menus/StoreScriptHandler.h"

namespace game::menus {

using game::core::Show;

namespace keys = game::core::keys;
using engine::core::NextFrame;
using engine::core::Routine;

namespace {

constexpr float kMenuMusicVolume = 0.2f;
constexpr float kSelfFillStep = 0.006f;
constexpr int kFreeModeAfterLevel = 3;  // free mode opens once the count passes this
constexpr const char* kTimeTrialLobby = "TimeTrialLobby";

// Gives null for a missing object or too few children, which callers read as "no lock here". A
// negative index is not checked; the callers pass the constants 0 and 1.
engine::core::GameObject* Child(engine::core::GameObject* o, int index) {
    if (!o || index >= o->transform().childCount()) return nullptr;
    return &o->transform().GetChild(index)->gameObject();
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

void MainMenuScriptHandler::Awake() {
    // The first handler to wake claims the shared reference, and a later one leaves it alone while
    // it is set.
    if (!mmsh) mmsh = Ref<MainMenuScriptHandler>(this);
}

void MainMenuScriptHandler::Start() { OnStart(); }

void MainMenuScriptHandler::OnEnable() {
    // Both networks' finished rewarded videos arrive as the one floor event.
    rewardSub_ = game::core::GameFloor::Of(world()).rewardedVideoWatched.Listen(
        [this] { HandleRewardBasedVideoRewarded(); });
}

void MainMenuScriptHandler::OnDisable() { rewardSub_.Reset(); }

void MainMenuScriptHandler::OnDestroy() { rewardSub_.Reset(); }

void MainMenuScriptHandler::OnStart() {
    world().time().SetTimeScale(1);
    // Emptied first so that a second call to OnStart does not list the buttons twice. The order of
    // the children becomes the level index that selectLevel and LevelLock use.
    Levels.clear();
    if (levelsParent)
        for (auto* child : levelsParent->transform().children()) Levels.emplace_back(&child->gameObject());
    if (auto* music = game::core::GameFloor::Of(world()).soundManager.get()) music->playMainMenuSounds(kMenuMusicVolume);
    ShowConsent();
    if (ReadKey(keys::ComingFromGP) == 1) WriteKey(keys::ComingFromGP, 0);
    if (auto* store = StoreScriptHandler::storeScript.get()) store->firstTimeComing(0);
    else world().log().Line("MainMenuScriptHandler: no coin store in the scene");
    updateCoins();
    // A one-time request: a stored 1 opens the level selection and is then reset, so the next
    // visit starts on the main panel. It has to come after `Levels` is filled, because
    // showLevelSelection removes the locks through that list.
    if (ReadKey(keys::NextLevel) == 1) {
        showLevelSelection();
        WriteKey(keys::NextLevel, 0);
    }
    // The same test as in initLevelSelection, repeated because the mode selection can be reached
    // without opening the level selection first. A count of 3 keeps the lock and 4 removes it.
    if (ReadKey(keys::TotalLevelsUnlocked) > kFreeModeAfterLevel)
        if (auto* lock = FreeModeLock()) lock->SetActive(false);
}

void MainMenuScriptHandler::LateUpdate() {
    // This self-filling bar runs only while `isLoading` is set and is separate from the real
    // progress in Loading. From empty it needs 167 frames (167 x 0.006 = 1.002), and the equality
    // test below relies on the fill being capped at exactly 1.
    if (!isLoading || !LoadingBar) return;
    LoadingBar->SetFillAmount(LoadingBar->fillAmount() + kSelfFillStep);
    if (LoadingBar->fillAmount() == 1.0f) isLoading = false;
}

// ---------------------------------------------------------------- consent

void MainMenuScriptHandler::ShowConsent() {
    // Any stored value other than 0 counts as answered and keeps the notice closed.
    if (ReadKey(keys::Consent) != 0) return;
    Show(Consent, true);
    if (!ConsentImage || ConsentSprites.empty()) return;
    auto* ads = game::core::GameFloor::Of(world()).ads.get();
    int account = ads ? ads->consentAccount() : 0;
    // Falling back to picture 0 is valid because an empty list has already returned above. With
    // three pictures, account 3 is logged and picture 0 is shown.
    if (account < 0 || account >= static_cast<int>(ConsentSprites.size())) {
        world().log().Line("MainMenuScriptHandler: no consent picture " + std::to_string(account) + ", showing 0");
        account = 0;
    }
    ConsentImage->sprite = ConsentSprites[account];
}

void MainMenuScriptHandler::IAgree() {
    Show(Consent, false);
    WriteKey(keys::Consent, 1);
}

void MainMenuScriptHandler::OpenPrivacyLink() {
    Show(Consent, false);
    // The consent key is written here only when there is no adverts object to open the link.
    if (auto* ads = game::core::GameFloor::Of(world()).ads.get()) ads->ShowPrivacyLink();
    else WriteKey(keys::Consent, 1);
}

// ---------------------------------------------------------------- panels

void MainMenuScriptHandler::showModeSelection() {
    // Both flags are cleared so that backFromLevelSelection, when called from this panel, takes
    // its second branch and returns to the main panel.
    inLevelSelection = false;
    inSelectionScene = false;
    Show(mainMenu, false);
    Show(modeSelection, true);
    Show(levelSelection, false);
    Show(selectionScene, false);
    Showad();
}

// Does not hide the mode selection; selectMode does that itself after calling this. The locks are
// refreshed before the panel appears, so it opens with the current unlock count.
void MainMenuScriptHandler::showLevelSelection() {
    initLevelSelection();
    inLevelSelection = true;
    inSelectionScene = false;
    Show(mainMenu, false);
    Show(levelSelection, true);
    Show(selectionScene, false);
    Showad();
}

void MainMenuScriptHandler::showSelectionScene() {
    inLevelSelection = false;
    inSelectionScene = true;
    Show(mainMenu, false);
    Show(levelSelection, false);
    Show(selectionScene, true);
    Showad();
}

// The two mode keys are written as a pair, one set and the other zeroed, because
// backFromSelectionScene decides where to return from DownTownMode alone. A locked free mode or an
// unknown number returns before any key or panel changes.
void MainMenuScriptHandler::selectMode(int temp) {
    const char* message = nullptr;
    if (temp == 2) {
        if (auto* lock = FreeModeLock(); lock && lock->activeSelf()) return;
        WriteKey(keys::FreeMode, 2);
        WriteKey(keys::DownTownMode, 0);
        showSelectionScene();
        message = "Selected Mode is FreeMode";
    } else if (temp == 1) {
        WriteKey(keys::DownTownMode, 1);
        WriteKey(keys::FreeMode, 0);
        showLevelSelection();
        message = "Selected Mode is DownTownMode";
    } else {
        return;
    }
    Show(modeSelection, false);
    world().log().Line(message);
}

void MainMenuScriptHandler::selectLevel(int temp) {
    if (temp < 0 || temp >= static_cast<int>(Levels.size())) {
        world().log().Line("MainMenuScriptHandler: no level button " + std::to_string(temp));
        return;
    }
    // A button without a lock overlay counts as open. The stored level is the zero-based position
    // of the button, so the first one stores 0.
    if (auto* lock = LevelLock(temp); lock && lock->activeSelf()) return;
    WriteKey(keys::SelectedLevel, temp);
    showSelectionScene();
}

// Serves both the level selection and the mode selection. The flag tells them apart: set, it goes
// back to the modes; clear, it closes the modes and shows the main panel.
void MainMenuScriptHandler::backFromLevelSelection() {
    if (inLevelSelection) {
        inLevelSelection = false;
        showModeSelection();
    } else if (modeSelection) {
        inSelectionScene = false;
        Show(modeSelection, false);
        Show(mainMenu, true);
    }
}

void MainMenuScriptHandler::backFromSelectionScene() {
    // Ignores the call unless the character selection is open, so a repeated click cannot reopen
    // an earlier panel.
    if (!inSelectionScene) return;
    inSelectionScene = false;
    Show(selectionScene, false);
    if (ReadKey(keys::DownTownMode) == 1) {
        world().log().Line("Form Other Mode");
        showLevelSelection();
    } else {
        showModeSelection();
        world().log().Line("Form Free Mode");
    }
}

void MainMenuScriptHandler::settingsDialougStatus(bool temp) { Show(settingsDialoug, temp); }

void MainMenuScriptHandler::initLevelSelection() {
    totalLevelsUnlocked = ReadKey(keys::TotalLevelsUnlocked);
    const int last = static_cast<int>(Levels.size()) - 1;
    if (totalLevelsUnlocked > last)
        world().log().Line("MainMenuScriptHandler: TotalLevelsUnlocked " + std::to_string(totalLevelsUnlocked) +
                           " is past the last level button " + std::to_string(last));
    // The bound includes the count itself, so level 0 is open even at 0, and a count of 2 opens
    // buttons 0, 1 and 2. Stopping at `last` keeps a larger stored count inside the list, and with
    // no buttons `last` is -1 and the loop does not run. Locks are only hidden here, never put
    // back.
    for (int i = 0; i <= totalLevelsUnlocked && i <= last; ++i)
        if (auto* lock = LevelLock(i)) lock->SetActive(false);
    if (totalLevelsUnlocked > kFreeModeAfterLevel)
        if (auto* lock = FreeModeLock()) lock->SetActive(false);
}

engine::core::GameObject* MainMenuScriptHandler::LevelLock(int level) const {
    if (level < 0 || level >= static_cast<int>(Levels.size())) return nullptr;
    return Child(Levels[level].get(), 0);
}

engine::core::GameObject* MainMenuScriptHandler::FreeModeLock() const { return Child(freeMode.get(), 1); }

// ---------------------------------------------------------------- loading

Routine MainMenuScriptHandler::LoadScene(int sceneIndex) {
    Show(loadingPanel, true);
    // The load is requested at once, while the returned routine only follows it. The caller has to
    // start that routine, as openTimeTrial does, for the bar and percentage to move.
    return Loading(world().scenes().LoadSceneAsync(sceneIndex));
}

void MainMenuScriptHandler::openTimeTrial() {
    // The lobby and its maps play their own music.
    if (auto* music = game::core::GameFloor::Of(world()).soundManager.get()) music->stopMusic();
    Show(loadingPanel, true);
    StartCoroutine(Loading(world().scenes().LoadSceneAsync(kTimeTrialLobby)));
}

// The shared pointer is taken by value so that the coroutine holds its own share of the operation
// across frames, after the caller has returned. A null operation ends it at once, without the
// closing advert.
Routine MainMenuScriptHandler::Loading(std::shared_ptr<engine::core::AsyncOperation> load) {
    if (!load) co_return;
    while (!load->isDone()) {
        if (loading_Text) loading_Text->text = game::core::LoadingPercentText(load->progress());
        if (LoadingBar) LoadingBar->SetFillAmount(load->progress());
        // Giving the frame back lets the game go on drawing; without it the loop would spin inside
        // a single frame.
        co_await NextFrame{};
    }
    Showad();
}

// ---------------------------------------------------------------- sound, links, adverts

void MainMenuScriptHandler::PlayButtonClickSound() {
    if (auto* music = game::core::GameFloor::Of(world()).soundManager.get()) music->playButtonClickSound();
}

void MainMenuScriptHandler::SoundToggle() {
    // The old state is kept because both the icon and the volume depend on it: turning off shows
    // `SoundOff` and sets volume 0, turning on shows `soundOn` and sets 1. The state is not
    // stored, so a new handler starts with sound on.
    const bool wasOn = soundState;
    soundState = !soundState;
    if (soundButton) soundButton->sprite = wasOn ? SoundOff : soundOn;
    if (auto* audio = world().Get<engine::audio::AudioSystem>()) audio->SetListenerVolume(wasOn ? 0.0f : 1.0f);
}

void MainMenuScriptHandler::OpenMoreapps() {
    if (auto* ads = game::core::GameFloor::Of(world()).ads.get()) ads->OpenMoreAppsLink();
}

void MainMenuScriptHandler::rateUsApp() {
    if (auto* ads = game::core::GameFloor::Of(world()).ads.get()) ads->rateUsApp();
}

void MainMenuScriptHandler::Exitbtn() { world().Quit(); }

void MainMenuScriptHandler::Showad() {
    if (auto* ads = game::core::GameFloor::Of(world()).ads.get()) ads->ShowKestrel();
}

void MainMenuScriptHandler::ShowNative() {
    if (auto* ads = game::core::GameFloor::Of(world()).ads.get()) ads->ShowNativeAd();
}

// No coins are granted here. They come when the floor announces a watched video, which this
// handler hears only between OnEnable and OnDisable.
void MainMenuScriptHandler::ShowRewardedVideo() {
    if (auto* ads = game::core::GameFloor::Of(world()).ads.get()) ads->ShowVesperRewardedVideo();
}

void MainMenuScriptHandler::Kestrel_Vesper_Reward_Show() {
    if (auto* ads = game::core::GameFloor::Of(world()).ads.get()) ads->Kestrel_Reward_Video_Show();
}

// ---------------------------------------------------------------- coins

void MainMenuScriptHandler::HandleOnRewardedVideoCompleted() { GrantVideoReward(); }
void MainMenuScriptHandler::HandleRewardBasedVideoRewarded() { GrantVideoReward(); }

// Without a store there is no balance to add to, so nothing is granted. With a balance of 100 and
// `coinstoadd` at 50, the store is set to 150 and the labels are rewritten to match.
void MainMenuScriptHandler::GrantVideoReward() {
    auto* store = StoreScriptHandler::storeScript.get();
    if (!store) return;
    store->setTotalEarnedCoins(store->getTotalEarnedCoins() + coinstoadd);
    updateCoins();
}

void MainMenuScriptHandler::updateCoins() {
    auto* store = StoreScriptHandler::storeScript.get();
    // Without a store the labels read 0 rather than keeping old text.
    const std::string balance = std::to_string(store ? store->getTotalEarnedCoins() : 0);
    for (auto& label : UserCoins)
        if (label) label->text = balance;
}

// `Levels` is not registered as a field, since OnStart fills it from `levelsParent`. The operation
// strings are the names the menu's buttons bind to, so they have to change together with the
// scene.
KINETIC_TYPE(MainMenuScriptHandler, engine::core::Behaviour) {
    t.field("Consent", &MainMenuScriptHandler::Consent);
    t.field("ConsentImage", &MainMenuScriptHandler::ConsentImage);
    t.field("ConsentSprites", &MainMenuScriptHandler::ConsentSprites);
    t.field("isLoading", &MainMenuScriptHandler::isLoading);
    t.field("LoadingBar", &MainMenuScriptHandler::LoadingBar);
    t.field("loading_Text", &MainMenuScriptHandler::loading_Text);
    t.field("loadingPanel", &MainMenuScriptHandler::loadingPanel);
    t.field("mainMenu", &MainMenuScriptHandler::mainMenu);
    t.field("settingsDialoug", &MainMenuScriptHandler::settingsDialoug);
    t.field("soundButton", &MainMenuScriptHandler::soundButton);
    t.field("soundOn", &MainMenuScriptHandler::soundOn);
    t.field("SoundOff", &MainMenuScriptHandler::SoundOff);
    t.field("modeSelection", &MainMenuScriptHandler::modeSelection);
    t.field("levelSelection", &MainMenuScriptHandler::levelSelection);
    t.field("levelsParent", &MainMenuScriptHandler::levelsParent);
    t.field("freeMode", &MainMenuScriptHandler::freeMode);
    t.field("totalLevelsUnlocked", &MainMenuScriptHandler::totalLevelsUnlocked);
    t.field("selectionScene", &MainMenuScriptHandler::selectionScene);
    t.field("UserCoins", &MainMenuScriptHandler::UserCoins);
    t.field("coinstoadd", &MainMenuScriptHandler::coinstoadd);
    t.op("showModeSelection", &MainMenuScriptHandler::showModeSelection);
    t.op("showLevelSelection", &MainMenuScriptHandler::showLevelSelection);
    t.op("showSelectionScene", &MainMenuScriptHandler::showSelectionScene);
    t.op("selectMode", &MainMenuScriptHandler::selectMode);
    t.op("selectLevel", &MainMenuScriptHandler::selectLevel);
    t.op("backFromLevelSelection", &MainMenuScriptHandler::backFromLevelSelection);
    t.op("backFromSelectionScene", &MainMenuScriptHandler::backFromSelectionScene);
    t.op("settingsDialougStatus", &MainMenuScriptHandler::settingsDialougStatus);
    t.op("PlayButtonClickSound", &MainMenuScriptHandler::PlayButtonClickSound);
    t.op("SoundToggle", &MainMenuScriptHandler::SoundToggle);
    t.op("IAgree", &MainMenuScriptHandler::IAgree);
    t.op("OpenPrivacyLink", &MainMenuScriptHandler::OpenPrivacyLink);
    t.op("OpenMoreapps", &MainMenuScriptHandler::OpenMoreapps);
    t.op("rateUsApp", &MainMenuScriptHandler::rateUsApp);
    t.op("Exitbtn", &MainMenuScriptHandler::Exitbtn);
    t.op("Showad", &MainMenuScriptHandler::Showad);
    t.op("ShowNative", &MainMenuScriptHandler::ShowNative);
    t.op("ShowRewardedVideo", &MainMenuScriptHandler::ShowRewardedVideo);
    t.op("Kestrel_Vesper_Reward_Show", &MainMenuScriptHandler::Kestrel_Vesper_Reward_Show);
    t.op("openTimeTrial", &MainMenuScriptHandler::openTimeTrial);
}

}  // namespace game::menus
