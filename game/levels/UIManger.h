#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace game::levels {

// Switches the time-trial panels: the stopwatch (game), the dead/pause panel and the
// win panel. Missing panels are skipped.
class UIManger : public engine::core::Behaviour {
public:
    // The scene's panels: set when created, cleared when that one goes.
    static inline UIManger* Instance = nullptr;

    engine::core::Ref<engine::core::GameObject> gameUI;
    engine::core::Ref<engine::core::GameObject> deadUI;
    engine::core::Ref<engine::core::GameObject> winUI;

    void Awake() override;
    void OnDestroy() override;

    // Stopwatch on, the other two off.
    void StartGame();
    void GameUI(bool b);
    void DeadUI(bool b);
    void WinUI(bool b);
};

}  // namespace game::levels
