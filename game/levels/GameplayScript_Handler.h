#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/core/ILevelController.h"
#include "game/core/StoredInts.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace game::levels {

class LevelModel_Handler;

// One level run of the career or the free mode, from the scene's load until the player
// leaves it: builds the level and the character the menus chose (stored keys), runs the
// loading screen, the cut scene or objectives, the in-level buttons and pause, the
// complete screen (unlock, coins, counter) or the failed screen, and the ways out. It
// serves the level controller contract, so the player's death and the triggers end the
// run through it; a run ends once.
class GameplayScript_Handler : public engine::core::Behaviour, public game::core::ILevelController {
public:
    template <class T>
    using Ref = engine::core::Ref<T>;
    using ObjectRef = Ref<engine::core::GameObject>;

    // The live controller: the first live one wins; it reads empty once that one is gone.
    static inline Ref<GameplayScript_Handler> gsh;

    ObjectRef objDialoug;
    Ref<engine::ui::Text> objText;
    std::vector<ObjectRef> gpButtons;  // the in-level buttons, shown and hidden together
    ObjectRef loadingScreen;
    float loadingScreenDisplayTime = 0;  // seconds the opening keeps the loading screen up
    Ref<engine::ui::Image> LoadingImage;
    bool Isloading = false;  // while set, the loading bar creeps forward on its own
    Ref<engine::ui::Text> loading_Text;
    ObjectRef pauseScreen;
    ObjectRef failedScreen;
    ObjectRef completeScreen;
    std::vector<ObjectRef> Levels;  // career level objects, index = level number
    ObjectRef freeModeLevel;
    bool displayAdOnce = false;
    bool levelCompleteTest = false;
    bool levelFailedTest = false;
    bool primaryObjectives = false;  // the objectives have been shown in this run
    int selectedLevel = 0;
    int unlockedLevel = 0;
    ObjectRef skipCutScene;  // the cut scene's skip button
    Ref<engine::ui::Text> totalCoinsEarned;
    Ref<engine::ui::Text> timerText;
    ObjectRef spawnedLevel;
    Ref<LevelModel_Handler> currentLevelModel;
    int totalCoins = 0;  // the balance after the award: where the counter stops
    ObjectRef rewardedAd;  // the extra-time offer
    Ref<engine::ui::Image> spinnerImage;  // the offer's timeout ring
    float timeToBeAlotedAfterRewardedVideo = 0;
    int currentplayer = 0;
    std::vector<ObjectRef> _players;  // character objects, index = character number

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    // ---- game::core::ILevelController ----
    // Starts the end of the run: complete (true) or failed. Ignored once a run has ended.
    void levelFail_CompleteStatusEvent(bool temp) override;
    bool IsLevelOver() const override { return levelOver_; }
    void ShowPauseScreen() override;

    void spawnLevel(int temp);
    // Shows the objectives once per run.
    void ObjectiveDialoug();
    // The objectives dialog's OK (also "Jump"): play begins, the countdown shows.
    void closeObjectiveDialoug();
    void showButtons();
    void hideButtons();
    LevelModel_Handler* returnLevelModelHandler() const;
    // Switches on the current level's countdown.
    void displayTimerScript();
    void skipButtonPressed();
    void playButtonSound();
    void pauseGameDialoug();
    void resumeGameplay();
    void restartGame();
    void home();
    void next();
    void back_onLevel_Complete();
    void ShowRewardedVideo();
    // A rewarded video was watched: extra countdown time.
    void HandleonRewardedVideoViewedSuccessfull();
    void HandleRewardBasedVideoRewarded();

    // "89%" for a load progress of 0.89: the whole part of progress x 100.
    static std::string LoadingPercentText(float progress);

    // The routines, public so that a level scene can start them itself.
    engine::core::Routine levelFail_CompleteStatus(bool temp);
    engine::core::Routine loadingScreenHandler();
    engine::core::Routine coinCounter();
    engine::core::Routine reloadScene();

private:
    void levelCompleteDialoug();
    void levelFailedDialoug();
    void GrantExtraTime();
    void SetPlayerPaused(bool paused);
    void OpenPauseScreen();
    int ReadKey(std::string_view key) const { return game::core::ReadKey(world(), key); }
    void WriteKey(std::string_view key, int value) { game::core::WriteKey(world(), key, value); }

    bool levelOver_ = false;
    engine::core::Event<>::Subscription rewardSub_;
};

}  // namespace game::levels
