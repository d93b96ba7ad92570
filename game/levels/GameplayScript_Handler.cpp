/*
 * Runs one level from scene load to exit. Start turns the stored choices into a level and a
 * character, then a chain of coroutines and button calls leads through the loading screen, an
 * optional cut scene, the objectives and finally the countdown. The end is accepted once, through
 * levelFail_CompleteStatusEvent, which waits, opens the matching screen and raises levelEnded.
 * Pause and failure both pause the player and slow the clock, so resuming, next, home and restart
 * set the time scale back to 1. Ads, coins and the player are reached through the game floor and
 * skipped when absent.
 */
#include "game/levels/GameplayScript_Handler.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameFloor.h"
#include "game/core/LoadingPercent.h"
#include "game/core/Show.h"
#include "game/core/StoredKeys.h"
#include "game/levels/LevelModel_Handler.h"
#include "game/levels/TimerScript.h"

namespace game::levels {

using game::core::Show;

using engine::core::NextFrame;
using engine::core::Routine;
using engine::core::WaitForSeconds;
using engine::input::VirtualButton;
namespace keys = game::core::keys;

namespace {

// Pause and failure slow the game a hundredfold rather than stopping it, so timed waits
// still advance.
constexpr float kScreenTimeScale = 0.01f;
constexpr float kEndDelaySeconds = 1;
// From an empty bar, 333 steps give about 0.999, so the 334th fills it.
constexpr float kLoadingStep = 0.003f;  // per fixed step while Isloading
constexpr int kCounterStep = 25;
constexpr float kCounterWait = 0.01f;
constexpr int kMainMenuScene = 1;

// An empty reference counts as not shown, so a scene without one of the screens never matches it.
bool Shown(const engine::core::Ref<engine::core::GameObject>& o) { return o && o->activeSelf(); }

}  // namespace

// ---------------------------------------------------------------- lifecycle

void GameplayScript_Handler::Awake() {
    // The clock belongs to the world and may still hold a screen's slow scale from the run before,
    // so it is reset first.
    world().time().SetTimeScale(1);
    if (!gsh) gsh = engine::core::Ref<GameplayScript_Handler>(this);
    auto& floor = game::core::GameFloor::Of(world());
    floor.levelController.SetIfEmpty(*this, *this);
    // This flag lives in the shared run state and has to be lowered for a new run; levelOver_
    // starts false with the object.
    floor.run.levelOver = false;
}

void GameplayScript_Handler::OnEnable() {
    // The callback captures this, so the subscription must not outlive the object: OnDisable and
    // OnDestroy both reset it.
    rewardSub_ = game::core::GameFloor::Of(world()).rewardedVideoWatched.Listen(
        [this] { HandleRewardBasedVideoRewarded(); });
}

void GameplayScript_Handler::OnDisable() { rewardSub_.Reset(); }

void GameplayScript_Handler::OnDestroy() {
    rewardSub_.Reset();
    game::core::GameFloor::Of(world()).levelController.Clear(*this);
}

void GameplayScript_Handler::Start() {
    selectedLevel = ReadKey(keys::SelectedLevel);
    unlockedLevel = ReadKey(keys::TotalLevelsUnlocked);
    currentplayer = ReadKey(keys::CurrentSelectedPlayer);
    // The gameplay music: the persistent music player's, else (a level opened directly)
    // the scene's own "Song".
    if (auto* music = game::core::GameFloor::Of(world()).soundManager.get()) music->playGameplaySounds(0.05f);
    else if (Audio::AudioManager::Instance) Audio::AudioManager::Instance->Play("Song");
    if (ReadKey(keys::ComingFromGP) == 0) WriteKey(keys::ComingFromGP, 1);
    // The order matters: spawnLevel sets currentLevelModel, and the character below takes its
    // start position from it.
    spawnLevel(selectedLevel);
    // A stored number outside the list, or an empty slot, wakes no character; with 3 players the
    // valid numbers are 0 to 2.
    if (currentplayer >= 0 && currentplayer < static_cast<int>(_players.size()) && _players[currentplayer]) {
        engine::core::GameObject& character = *_players[currentplayer];
        // Every level has its own start; the character is put there before it wakes.
        if (LevelModel_Handler* model = currentLevelModel.get(); model && model->playerStart)
            character.transform().SetPosition(model->playerStart->transform().position());
        character.SetActive(true);
    }
    // The opening sequence starts with the run.
    StartCoroutine(loadingScreenHandler());
}

void GameplayScript_Handler::spawnLevel(int temp) {
    // The modes use different marks, 1 for DownTownMode and 2 for FreeMode. With neither stored, a
    // scene that lists Levels plays as a career level and one without plays as free mode. That
    // choice stays local and isn't written back to the keys.
    int downTown = ReadKey(keys::DownTownMode);
    int freeMode = ReadKey(keys::FreeMode);
    // A level scene opened directly (not through the menus) plays what it holds.
    if (downTown != 1 && freeMode != 2) {
        if (!Levels.empty()) downTown = 1;
        else freeMode = 2;
    }
    // An index past the list or an empty slot activates nothing and leaves currentLevelModel as it
    // was.
    if (downTown == 1 && temp >= 0 && temp < static_cast<int>(Levels.size()) && Levels[temp]) {
        Levels[temp]->SetActive(true);
        currentLevelModel = engine::core::Ref<LevelModel_Handler>(Levels[temp]->GetComponent<LevelModel_Handler>());
    }
    // Checked second, so free mode wins when both marks are stored: its model replaces the career
    // one, and the career level just switched on is hidden again.
    if (freeMode == 2 && freeModeLevel) {
        currentLevelModel = engine::core::Ref<LevelModel_Handler>(freeModeLevel->GetComponent<LevelModel_Handler>());
        freeModeLevel->SetActive(true);
        for (auto& level : Levels) Show(level, false);
    }
    if (!currentLevelModel) Log("no level to build: level " + std::to_string(temp));
}

// ---------------------------------------------------------------- every frame

void GameplayScript_Handler::FixedUpdate() {
    if (!Isloading || !LoadingImage) return;
    LoadingImage->SetFillAmount(LoadingImage->fillAmount() + kLoadingStep);
    // The label follows the bar, so the screen never shows a moving bar at "0%".
    if (loading_Text) loading_Text->text = LoadingPercentText(LoadingImage->fillAmount());
    // The test is for exactly 1, so it depends on the image holding its fill at 1 instead of
    // letting it run past.
    if (LoadingImage->fillAmount() == 1) Isloading = false;
}

void GameplayScript_Handler::LateUpdate() {
    auto* input = world().Get<engine::input::Input>();
    if (!input) return;
    // Escape, the phone's back key or a pad's Start; the end screens have their own ways out.
    if (input->GetButtonDown(VirtualButton::Cancel) && !levelOver_) pauseGameDialoug();
    // "Jump" (Space, a pad's A) is the screens' main button, so every screen works
    // without a pointer.
    if (!input->GetButtonDown(VirtualButton::Jump)) return;
    // One press acts on one screen, the first match in this order. Pause comes first because it
    // can open over the objectives or the skip button, and the press must not reach a screen
    // beneath it.
    if (Shown(pauseScreen)) resumeGameplay();
    else if (Shown(completeScreen)) next();
    else if (Shown(failedScreen)) restartGame();
    else if (Shown(objDialoug)) closeObjectiveDialoug();
    else if (Shown(skipCutScene)) skipButtonPressed();
}

// ---------------------------------------------------------------- the opening

Routine GameplayScript_Handler::loadingScreenHandler() {
    Show(loadingScreen, true);
    hideButtons();
    co_await WaitForSeconds{loadingScreenDisplayTime};
    Show(loadingScreen, false);
    LevelModel_Handler* model = currentLevelModel.get();
    // Without a model or a cut scene the objectives open at once. Otherwise this routine doesn't
    // open them itself: it starts the model's cut scene beside it and leaves the rest to that.
    if (!model || !model->containsCutScene) {
        ObjectiveDialoug();
        co_return;
    }
    hideButtons();
    model->StartCoroutine(model->cutSceneCalled());
    // Half the scene must pass before skipping is offered: a 10 second cut scene shows the button
    // after 5.
    co_await WaitForSeconds{model->cutSceneDuration / 2};
    // Skipped already, the button has nothing left to skip.
    if (!model->skipCutScene) Show(skipCutScene, true);
}

void GameplayScript_Handler::ObjectiveDialoug() {
    // The guard comes before any change, so a second call in the same run can't reopen a dialog
    // the player has closed.
    if (primaryObjectives) return;
    primaryObjectives = true;
    Show(skipCutScene, false);
    Show(objDialoug, true);
    if (objText && currentLevelModel) objText->text = currentLevelModel->primaryObjective;
}

void GameplayScript_Handler::closeObjectiveDialoug() {
    // A call with the dialog already closed does nothing, so it can't bring back the buttons or
    // switch on the countdown.
    if (!Shown(objDialoug)) return;
    playButtonSound();
    Show(objDialoug, false);
    showButtons();
    displayTimerScript();
}

void GameplayScript_Handler::showButtons() {
    for (auto& b : gpButtons) Show(b, true);
}

void GameplayScript_Handler::hideButtons() {
    for (auto& b : gpButtons) Show(b, false);
}

LevelModel_Handler* GameplayScript_Handler::returnLevelModelHandler() const { return currentLevelModel.get(); }

void GameplayScript_Handler::displayTimerScript() {
    // A level without a model or a timer plays on with no countdown.
    if (currentLevelModel && currentLevelModel->timerScript) currentLevelModel->timerScript->gameObject().SetActive(true);
}

void GameplayScript_Handler::skipButtonPressed() {
    playButtonSound();
    Show(skipCutScene, false);
    // Skipping ends the cut scene: the buttons, the objectives and the end event follow.
    if (currentLevelModel) currentLevelModel->skipCutSceneHandler();
}

void GameplayScript_Handler::playButtonSound() {
    if (auto* sounds = game::core::GameFloor::Of(world()).soundManager.get()) sounds->playButtonClickSound();
    else if (Audio::AudioManager::Instance) Audio::AudioManager::Instance->PlayButton();
}

// ---------------------------------------------------------------- pause

void GameplayScript_Handler::SetPlayerPaused(bool paused) {
    auto& floor = game::core::GameFloor::Of(world());
    // The player's own pause stops its input and its easing of the time scale.
    if (auto* player = floor.player.get(); player && !player->IsDead() && floor.run.paused != paused) player->Pause();
}

void GameplayScript_Handler::OpenPauseScreen() {
    Show(pauseScreen, true);
    // The player is paused before the scale is set, since an unpaused one would ease it back up.
    SetPlayerPaused(true);
    world().time().SetTimeScale(kScreenTimeScale);
}

void GameplayScript_Handler::ShowPauseScreen() {
    // Unlike pauseGameDialoug, this plays no click and shows no ad, and it does nothing after the
    // end of the run or when the screen is already up.
    if (!levelOver_ && !Shown(pauseScreen)) OpenPauseScreen();
}

void GameplayScript_Handler::pauseGameDialoug() {
    playButtonSound();
    OpenPauseScreen();
    if (auto* ads = game::core::GameFloor::Of(world()).ads.get()) ads->ShowVesperAd();
}

void GameplayScript_Handler::resumeGameplay() {
    playButtonSound();
    Show(pauseScreen, false);
    // Undoes the steps of OpenPauseScreen; without this one the game would run at full speed with
    // the player's input still stopped.
    SetPlayerPaused(false);
    world().time().SetTimeScale(1);
}

// ---------------------------------------------------------------- the end of the run

void GameplayScript_Handler::levelFail_CompleteStatusEvent(bool temp) {
    // A second shape in the finish, a death after a finish, a timeout after a fall: the
    // first end stands.
    if (levelOver_) return;
    // Both flags go up before the routine's one second wait, so another end arriving during that
    // second is ignored. levelOver_ guards this object, and the run's copy shows the same fact to
    // code that has only the game floor.
    levelOver_ = true;
    game::core::GameFloor::Of(world()).run.levelOver = true;
    StartCoroutine(levelFail_CompleteStatus(temp));
}

Routine GameplayScript_Handler::levelFail_CompleteStatus(bool temp) {
    hideButtons();
    co_await WaitForSeconds{kEndDelaySeconds};
    if (temp) levelCompleteDialoug();
    else levelFailedDialoug();
    // Raised after the screen call, so listeners find the screen up and, on a win, the unlock and
    // the coins already dealt with.
    game::core::GameFloor::Of(world()).levelEnded.Raise(temp);
}

void GameplayScript_Handler::levelCompleteDialoug() {
    Show(completeScreen, true);
    const int selected = ReadKey(keys::SelectedLevel);
    const int unlocked = ReadKey(keys::TotalLevelsUnlocked);
    const int last = static_cast<int>(Levels.size()) - 1;
    // Only a win on the newest unlocked level opens another. With 5 levels last is 4: winning
    // level 2 with 2 unlocked stores 3, replaying level 1 changes nothing, and with 4 unlocked
    // there is no further level to open.
    if (selected == unlocked && unlocked < last) {
        WriteKey(keys::TotalLevelsUnlocked, unlocked + 1);
        unlockedLevel = unlocked + 1;
    }
    auto& floor = game::core::GameFloor::Of(world());
    if (auto* store = floor.coinStore.get()) {
        const int reward = store->getRewardOfLevel(selectedLevel);
        // The reward is added to the balance: 100 on top of 250 stores 350. The total is then read
        // back from the store, because coinCounter stops at totalCoins. Without a store there is
        // no award and no count.
        store->setTotalEarnedCoins(reward + store->getTotalEarnedCoins());
        totalCoins = store->getTotalEarnedCoins();
        StartCoroutine(coinCounter());
    }
    if (auto* ads = floor.ads.get()) ads->ShowVesperAd();
}

void GameplayScript_Handler::levelFailedDialoug() {
    Show(failedScreen, true);
    // A live player (a fail zone, the countdown) would ease the time back up behind the screen.
    SetPlayerPaused(true);
    world().time().SetTimeScale(kScreenTimeScale);
    if (auto* ads = game::core::GameFloor::Of(world()).ads.get()) ads->ShowVesperAd();
}

Routine GameplayScript_Handler::coinCounter() {
    // Counts up through the whole balance, not only this level's reward.
    for (int i = 0; i < totalCoins; i += kCounterStep) {
        co_await WaitForSeconds{kCounterWait};
        if (totalCoinsEarned) totalCoinsEarned->text = std::to_string(i);
    }
    // One more step, so that the last count is on screen before the balance replaces it.
    if (totalCoins > 0) co_await WaitForSeconds{kCounterWait};
    if (totalCoinsEarned) totalCoinsEarned->text = std::to_string(totalCoins);
}

// ---------------------------------------------------------------- leaving

void GameplayScript_Handler::next() {
    playButtonSound();
    world().time().SetTimeScale(1);
    const int selected = ReadKey(keys::SelectedLevel);
    // With 5 levels, finishing level 3 stores 4 and goes through back_onLevel_Complete; finishing
    // level 4 has no successor and goes home, leaving SelectedLevel unchanged.
    if (selected < static_cast<int>(Levels.size()) - 1) {
        WriteKey(keys::SelectedLevel, selected + 1);
        back_onLevel_Complete();
    } else {
        home();
    }
    if (auto* ads = game::core::GameFloor::Of(world()).ads.get()) ads->ShowKestrel();
}

void GameplayScript_Handler::back_onLevel_Complete() {
    // The way to the next level leads through the menu scene, so the request is left in a stored
    // key, written before the load.
    WriteKey(keys::NextLevel, 1);
    world().scenes().LoadScene(kMainMenuScene);
}

void GameplayScript_Handler::home() {
    playButtonSound();
    Show(loadingScreen, true);
    world().time().SetTimeScale(1);
    // The load runs in the background while this scene is still on screen, so the loading screen
    // goes up before it.
    world().scenes().LoadSceneAsync(kMainMenuScene);
}

void GameplayScript_Handler::restartGame() {
    playButtonSound();
    Show(loadingScreen, true);
    world().time().SetTimeScale(1);
    StartCoroutine(reloadScene());
}

Routine GameplayScript_Handler::reloadScene() {
    Show(loadingScreen, true);
    // Until the load is done, each frame copies its progress to the label and the bar, so 0.5
    // reads as 50% over a half-full bar. If no load comes back, the routine ends there.
    auto load = world().scenes().LoadSceneAsync(world().scenes().activeSceneName());
    if (!load) co_return;
    while (!load->isDone()) {
        if (loading_Text) loading_Text->text = LoadingPercentText(load->progress());
        if (LoadingImage) LoadingImage->SetFillAmount(load->progress());
        co_await NextFrame{};
    }
}

std::string GameplayScript_Handler::LoadingPercentText(float progress) {
    return game::core::LoadingPercentText(progress);
}

// ---------------------------------------------------------------- extra time

void GameplayScript_Handler::ShowRewardedVideo() {
    // Only asks for the video; the time is added later, when rewardedVideoWatched is raised or one
    // of the handlers below is called.
    if (auto* ads = game::core::GameFloor::Of(world()).ads.get()) ads->Kestrel_Reward_Video_Show();
}

void GameplayScript_Handler::HandleonRewardedVideoViewedSuccessfull() { GrantExtraTime(); }
void GameplayScript_Handler::HandleRewardBasedVideoRewarded() { GrantExtraTime(); }

void GameplayScript_Handler::GrantExtraTime() {
    TimerScript* timer = currentLevelModel ? currentLevelModel->timerScript.get() : nullptr;
    // Too late once the run has ended (the ring filled first, or the level was done).
    if (!timer || levelOver_) return;
    // The time is added and both stop flags are lowered before RestartCountdown, so the countdown
    // resumes with the new total: 5 left and 30 granted make 35. The offer is then hidden and its
    // ring emptied, ready for another showing.
    timer->time += timeToBeAlotedAfterRewardedVideo;
    timer->stopTimer = false;
    timer->stopSpinner = false;
    timer->RestartCountdown();
    Show(rewardedAd, false);
    if (spinnerImage) spinnerImage->SetFillAmount(0);
}

KINETIC_TYPE(GameplayScript_Handler, engine::core::Behaviour) {
    t.field("objDialoug", &GameplayScript_Handler::objDialoug);
    t.field("objText", &GameplayScript_Handler::objText);
    t.field("gpButtons", &GameplayScript_Handler::gpButtons);
    t.field("loadingScreen", &GameplayScript_Handler::loadingScreen);
    t.field("loadingScreenDisplayTime", &GameplayScript_Handler::loadingScreenDisplayTime);
    t.field("LoadingImage", &GameplayScript_Handler::LoadingImage);
    t.field("Isloading", &GameplayScript_Handler::Isloading);
    t.field("loading_Text", &GameplayScript_Handler::loading_Text);
    t.field("pauseScreen", &GameplayScript_Handler::pauseScreen);
    t.field("failedScreen", &GameplayScript_Handler::failedScreen);
    t.field("completeScreen", &GameplayScript_Handler::completeScreen);
    t.field("Levels", &GameplayScript_Handler::Levels);
    t.field("freeModeLevel", &GameplayScript_Handler::freeModeLevel);
    t.field("displayAdOnce", &GameplayScript_Handler::displayAdOnce);
    t.field("levelCompleteTest", &GameplayScript_Handler::levelCompleteTest);
    t.field("levelFailedTest", &GameplayScript_Handler::levelFailedTest);
    t.field("primaryObjectives", &GameplayScript_Handler::primaryObjectives);
    t.field("selectedLevel", &GameplayScript_Handler::selectedLevel);
    t.field("unlockedLevel", &GameplayScript_Handler::unlockedLevel);
    t.field("skipCutScene", &GameplayScript_Handler::skipCutScene);
    t.field("totalCoinsEarned", &GameplayScript_Handler::totalCoinsEarned);
    t.field("timerText", &GameplayScript_Handler::timerText);
    t.field("spawnedLevel", &GameplayScript_Handler::spawnedLevel);
    t.field("currentLevelModel", &GameplayScript_Handler::currentLevelModel);
    t.field("totalCoins", &GameplayScript_Handler::totalCoins);
    t.field("rewardedAd", &GameplayScript_Handler::rewardedAd);
    t.field("spinnerImage", &GameplayScript_Handler::spinnerImage);
    t.field("timeToBeAlotedAfterRewardedVideo", &GameplayScript_Handler::timeToBeAlotedAfterRewardedVideo);
    t.field("currentplayer", &GameplayScript_Handler::currentplayer);
    t.field("_players", &GameplayScript_Handler::_players);
    // Being read only, it gives no way to end a run; that goes through
    // levelFail_CompleteStatusEvent, which keeps both flags in step.
    t.readonly<bool>("levelOver", &GameplayScript_Handler::IsLevelOver);
    t.op("levelFail_CompleteStatusEvent", &GameplayScript_Handler::levelFail_CompleteStatusEvent);
    t.op("spawnLevel", &GameplayScript_Handler::spawnLevel);
    t.op("ObjectiveDialoug", &GameplayScript_Handler::ObjectiveDialoug);
    t.op("closeObjectiveDialoug", &GameplayScript_Handler::closeObjectiveDialoug);
    t.op("showButtons", &GameplayScript_Handler::showButtons);
    t.op("hideButtons", &GameplayScript_Handler::hideButtons);
    t.op("displayTimerScript", &GameplayScript_Handler::displayTimerScript);
    t.op("skipButtonPressed", &GameplayScript_Handler::skipButtonPressed);
    t.op("playButtonSound", &GameplayScript_Handler::playButtonSound);
    t.op("pauseGameDialoug", &GameplayScript_Handler::pauseGameDialoug);
    t.op("resumeGameplay", &GameplayScript_Handler::resumeGameplay);
    t.op("restartGame", &GameplayScript_Handler::restartGame);
    t.op("home", &GameplayScript_Handler::home);
    t.op("next", &GameplayScript_Handler::next);
    t.op("back_onLevel_Complete", &GameplayScript_Handler::back_onLevel_Complete);
    t.op("ShowRewardedVideo", &GameplayScript_Handler::ShowRewardedVideo);
    t.op("HandleonRewardedVideoViewedSuccessfull", &GameplayScript_Handler::HandleonRewardedVideoViewedSuccessfull);
    t.op("HandleRewardBasedVideoRewarded", &GameplayScript_Handler::HandleRewardBasedVideoRewarded);
}

}  // namespace game::levels
