#pragma once

namespace game::core {

// Which live setting changed (SettingsValues).
enum class Setting { Graphics, Blur, Shake, Slowmo, Sensitivity, Music, Volume, Fov, Muted };

// The live settings of the running scene as the player, the camera rig and the audio
// read them. Without a settings state in the scene (`live` off) the readers keep their
// own behaviour: look sensitivity 1, camera shake and slow motion on, the camera's own
// field of view, sound not muted.
struct SettingsValues {
    bool live = false;  // a settings state serves these values
    bool graphics = true;
    bool muted = false;
    bool blur = true;
    bool shake = true;
    bool slowmo = true;
    float sensitivity = 1;  // look multiplier, 0..5
    float volume = 0;       // 0..1
    float music = 0;        // 0..1
    float fov = 1;          // degrees once applied (50..150)
    float cameraShake = 1;  // 1 while shake is on, else 0

    // The factor on shakes that follow the camera-shake option: 1 with shake on or
    // without a settings state, 0 with it off.
    float CameraShakeScale() const { return live ? cameraShake : 1.0f; }
};

}  // namespace game::core
