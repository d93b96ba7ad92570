#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "game/levels/GhostTrack.h"

namespace engine::input {
class InputScriptWriter;
}
namespace engine::storage {
class SettingsStore;
}
namespace engine::ui {
class Text;
}

namespace game::levels {

// The time-trial records, beside the loop on the managers: each attempt at a map (a
// new player while the loop plays) is recorded — its input and its pose track — and a
// win that beats the map's best time (or is the first) is stored as the new best under
// the map's keys (game/core/StoredKeys.h), committed with the frame. The win panel's
// `winText` shows the best and the difference to it. Each attempt also brings the ghost
// of the stored best run, when the option is on and the run was made on this version of
// the map; a stored run of another version is refused with one log line.
class Records : public engine::core::Behaviour {
public:
    engine::core::Prefab ghost;                 // the ghost figure ("prefab:Ghost")
    engine::core::Ref<engine::ui::Text> winText;  // the win panel's record line

    Records();
    ~Records() override;

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // The stored best time of `map` (seconds), if it has one.
    static std::optional<float> BestTime(const engine::storage::SettingsStore& store, std::string_view map);
    // "-0.42" for a run 0.42 s faster than `best`, "+1.07" for one 1.07 s slower.
    static std::string DifferenceText(float time, float best);
    // The win panel's line for a run of `time` against the best before it, if any:
    // "Best 00:36:38" for a first win, "New best 00:35:96  -0.42", "Best 00:36:38  +1.07".
    static std::string WinLine(float time, std::optional<float> best);

private:
    void BeginAttempt(engine::core::GameObject& player);
    void EndAttempt();
    void ShowGhost(engine::storage::SettingsStore& store);
    GhostTrack::Pose PoseNow() const;
    void Won();

    engine::core::Ref<engine::core::GameObject> attemptPlayer_;
    std::unique_ptr<engine::input::InputScriptWriter> input_;
    bool attempting_ = false;
    GhostTrack track_;
    std::string map_;
    engine::core::Event<>::Subscription wonSub_;
};

}  // namespace game::levels
