#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/input/Bindings.h"
#include "engine/input/Input.h"

namespace engine::core {
class World;
}
namespace engine::ui {
class Slider;
class Text;
}  // namespace engine::ui

namespace game::settings {

// The controls screen, opened from the options screen: every action's two keyboard /
// mouse controls and its gamepad button, each bound by pressing it (a control another
// action holds is refused and the status names that action; Escape, or Start on the
// pad, gives up, except when binding Pause), a reset to the defaults, invert Y, the
// stick's look sensitivity and, where there is a gyroscope, gyro aim and its
// sensitivity. Every change goes to the input rig and the settings store at once.
//
// The stored controls reach the input rig when this screen's object wakes and when a
// play scene's settings state starts (ApplyStored).
class ControlsMenu : public engine::core::Behaviour {
public:
    using Label = engine::core::Ref<engine::ui::Text>;
    using Pair = std::vector<Label>;  // [0] the on state, [1] the off state

    engine::core::Ref<engine::core::GameObject> screen;  // shown while open
    std::vector<Label> keyLabels;  // two per action, in action order
    std::vector<Label> padLabels;  // one per action
    Label status;                  // what is being bound, or why a binding was refused
    Pair invertY, gyro;
    engine::core::Ref<engine::ui::Slider> stickS, gyroS;
    Label stick, gyroValue;
    engine::core::Ref<engine::core::GameObject> gyroRow;  // hidden without a gyroscope

    static constexpr float kMinSensitivity = 0.2f;
    static constexpr float kMaxSensitivity = 3.0f;

    // Reads the stored controls into the world's input rig. Unreadable stored values
    // give way to the defaults, which replace them in the store, with one log line
    // naming them.
    static void ApplyStored(engine::core::World& world);

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    void Open();
    void Close();
    // Waits for the next key or mouse button for keyboard slot `n` (action n / 2, slot n % 2).
    void BindKey(int n);
    // Waits for the next pad button or trigger for action `n`.
    void BindPad(int n);
    void ResetDefaults();
    void SetInvertY(bool on);
    void SetGyro(bool on);
    void SetStickSensitivity(float v);
    void SetGyroSensitivity(float v);

    // What a binding button shows: "Space", "Left mouse", "-" for none.
    static std::string KeyLabel(engine::input::KeyControl c);
    static std::string PadLabel(engine::input::PadButton b);

private:
    struct Waiting {
        engine::input::Action action;
        int slot;  // -1: the gamepad
    };
    void Refresh();
    // Changes the rig's look settings, stores them and shows them.
    void ChangeLook(const std::function<void(engine::input::LookSettings&)>& change);
    // The rig's controls into the settings store.
    static void Store(engine::core::World& world);
    void SetStatus(const std::string& s);

    std::optional<Waiting> waiting_;
};

}  // namespace game::settings
