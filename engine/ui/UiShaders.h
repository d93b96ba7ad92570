#pragma once
#include <string>

namespace engine::ui {

// The UI's one shader program, written in the subset shared by GL 3.3 core and
// GLES 3.0. `gles` picks the version line (and precision) of the Android build.
struct UiShaderSource {
    std::string vertex;
    std::string fragment;
};
UiShaderSource UiShaders(bool gles);

}  // namespace engine::ui
