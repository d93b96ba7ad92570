#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/StoredInts.h"

namespace engine::core {
class AsyncOperation;
}

namespace game::menus {

// Runs the main menu scene: the main panel, the mode selection, the career level
// selection, the character selection and the loading screen, with the coin labels, the
// consent notice, the sound toggle, the menu music and the adverts that accompany each
// opening of a selection. Every button of the menu is bound to one of its operations.
//
// Panels: main -> mode selection -> level selection (career) -> character selection ->
// loading. Back from the level selection returns to the mode selection, back from the
// mode selection to the main panel, back from the character selection to the level
// selection (career) or the mode selection (free mode).
class MainMenuScriptHandler : public engine::core::Behaviour {
public:
    template <class T>
    using Ref = engine::core::Ref<T>;
    using ObjectRef = Ref<engine::core::GameObject>;

    static inline Ref<MainMenuScriptHandler> mmsh;

    ObjectRef Consent;
    Ref<engine::ui::Image> ConsentImage;
    std::vector<engine::core::AssetRef<const engine::ui::Sprite>> ConsentSprites;
    bool isLoading = false;
    Ref<engine::ui::Image> LoadingBar;
    Ref<engine::ui::Text> loading_Text;
    ObjectRef loadingPanel;
    ObjectRef mainMenu;
    ObjectRef settingsDialoug;
    Ref<engine::ui::Image> soundButton;
    engine::core::AssetRef<const engine::ui::Sprite> soundOn, SoundOff;
    ObjectRef modeSelection;
    ObjectRef levelSelection;
    ObjectRef levelsParent;
    std::vector<ObjectRef> Levels;
    ObjectRef freeMode;
    int totalLevelsUnlocked = 0;
    ObjectRef selectionScene;
    std::vector<Ref<engine::ui::Text>> UserCoins;
    int coinstoadd = 0;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

    // ---- bound to buttons ----
    void showModeSelection();
    void showLevelSelection();
    void showSelectionScene();
    void selectMode(int temp);  // 1 career, 2 free mode
    void selectLevel(int temp);
    void backFromLevelSelection();
    void backFromSelectionScene();
    void settingsDialougStatus(bool temp);
    void PlayButtonClickSound();
    void SoundToggle();
    void IAgree();
    void OpenPrivacyLink();
    void OpenMoreapps();
    void rateUsApp();
    void Exitbtn();
    void Showad();
    void ShowNative();
    void ShowRewardedVideo();
    void Kestrel_Vesper_Reward_Show();
    void updateCoins();
    void OnStart();
    void ShowConsent();
    // The time-trial lobby, through the loading screen; its Back returns here.
    void openTimeTrial();

    // Shows the loading screen and loads scene `sceneIndex` in the background, with the
    // percentage and the bar following the load.
    engine::core::Routine LoadScene(int sceneIndex);
    void HandleOnRewardedVideoCompleted();
    void HandleRewardBasedVideoRewarded();

    bool inLevelSelectionNow() const { return inLevelSelection; }
    bool inSelectionSceneNow() const { return inSelectionScene; }
    bool soundIsOn() const { return soundState; }

private:
    engine::core::Routine Loading(std::shared_ptr<engine::core::AsyncOperation> load);
    void initLevelSelection();
    // The level's lock overlay (child 0 of its button), or null.
    engine::core::GameObject* LevelLock(int level) const;
    engine::core::GameObject* FreeModeLock() const;
    int ReadKey(std::string_view key) const { return game::core::ReadKey(world(), key); }
    void WriteKey(std::string_view key, int value) { game::core::WriteKey(world(), key, value); }
    void GrantVideoReward();

    bool soundState = true;
    bool inLevelSelection = false;
    bool inSelectionScene = false;
    engine::core::Event<>::Subscription rewardSub_;
};

}  // namespace game::menus
