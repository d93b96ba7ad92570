#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/render/SkyMaterial.h"
#include "engine/ui/UiBinding.h"

namespace engine::render {
class Light;
}

namespace game::levels {

class TimerScript;

// Describes one level to the level controller: its objective, its cut scene, the time
// allotted and day or night. It lights the scene when the level is built, ends the cut
// scene (run out or skipped, the end is announced once) and holds the level's countdown.
class LevelModel_Handler : public engine::core::Behaviour {
public:
    std::string primaryObjective;
    std::vector<std::string> secondaryObjectives;
    bool containsCutScene = false;
    bool skipCutScene = false;  // set once the cut scene was skipped
    float cutSceneDuration = 0;  // seconds
    // Raised once when the cut scene ends or is skipped.
    std::vector<engine::ui::UiBinding> onCutSceneEndEvent;
    float timeAloted = 0;  // seconds on the countdown at the start
    engine::core::Ref<TimerScript> timerScript;
    bool isNight = false;
    engine::core::AssetRef<engine::render::SkyMaterial> _nightSky;
    engine::core::AssetRef<engine::render::SkyMaterial> _daySky;
    engine::core::Ref<engine::render::Light> directionalLight;
    // Where the character starts this level (its position; the facing stays +Z).
    engine::core::Ref<engine::core::GameObject> playerStart;
    // Objects of this level kept at the top of the scene, asleep until the level starts:
    // enemies, which must be root objects (a hit finds its enemy by the root of the
    // shape it touched).
    std::vector<engine::core::Ref<engine::core::GameObject>> actors;

    void Start() override;

    // The cut scene: waits its length, then, unless skipped, ends it.
    engine::core::Routine cutSceneCalled();
    // Ends the cut scene at once.
    void skipCutSceneHandler();

private:
    void EndCutScene();
    bool cutSceneEnded_ = false;
};

}  // namespace game::levels
