#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Event.h"

namespace engine::ui {
class Text;
}

namespace game::levels {

// Switches the time-trial panels: the stopwatch (game), the dead/pause panel and the
// win panel. Missing panels are skipped. It follows the player's pause and death as
// the game floor announces them: the dead panel doubles as the pause panel, with its
// heading saying which ("Paused" or `deathText`) and its Resume button only in pause.
// A death in a level with a level controller is that controller's to show.
class UIManger : public engine::core::Behaviour {
public:
    // The scene's panels: set when created, cleared when that one goes.
    static inline UIManger* Instance = nullptr;

    engine::core::Ref<engine::core::GameObject> gameUI;
    engine::core::Ref<engine::core::GameObject> deadUI;
    engine::core::Ref<engine::core::GameObject> winUI;
    engine::core::Ref<engine::ui::Text> deadHeading;        // the dead/pause panel's heading
    engine::core::Ref<engine::core::GameObject> resumeButton;  // shown only while paused
    std::string pausedText = "Paused";
    std::string deathText = "You died";

    void Awake() override;
    void OnDestroy() override;

    // The Resume button: the paused player plays on.
    void Resume();

    // Stopwatch on, the other two off.
    void StartGame();
    void GameUI(bool b);
    void DeadUI(bool b);
    void WinUI(bool b);

private:
    void ShowDeadPanel(bool on, bool pausing);

    engine::core::Event<>::Subscription diedSub_;
    engine::core::Event<bool>::Subscription pauseSub_;
};

}  // namespace game::levels
