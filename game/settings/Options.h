#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Slider;
class Text;
}  // namespace engine::ui

namespace game::settings {

// The options screen of a play scene: four sliders with value labels (look
// sensitivity, master volume, music, field of view) and four on/off choices
// (post-processing, camera shake, slow motion, motion blur), each a pair of labels of
// which the chosen one is lit. It edits the scene's live settings (GameState) and
// stores nothing. Opening it (enabling it) shows the current settings.
class Options : public engine::core::Behaviour {
public:
    using Label = engine::core::Ref<engine::ui::Text>;
    using Pair = std::vector<Label>;  // two labels: [0] the on state, [1] the off state

    Label sens, volume, music, fov;
    Pair graphics, shake, slowmo, blur;
    engine::core::Ref<engine::ui::Slider> sensS, volumeS, musicS, fovS;

    void OnEnable() override;

    void UpdateSensitivity();
    void UpdateFov();
    void UpdateVolume();
    void UpdateMusic();
    void ChangeGraphics(bool b);
    void ChangeBlur(bool b);
    void ChangeShake(bool b);
    void ChangeSlowmo(bool b);

    // Shows and hides the screen (its object), for the buttons that lead to it and back.
    void Open();
    void Close();

    // "{0:F2}": always two decimals (2.5 -> "2.50").
    static std::string TwoDecimals(float v);
    // The plain number, without fixed decimals (80 -> "80", 72.5 -> "72.5").
    static std::string PlainNumber(float v);
};

}  // namespace game::settings
