#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/core/SettingsValues.h"

namespace engine::render {
class PostProcessVolume;
}

namespace game::settings {

// The live settings of a play scene. Each setter stores its value (clamped where it
// has a range), applies what is its own (post-processing on the `ppVolume` object, the
// motion-blur shutter angle, the listener volume) and publishes the values on the game
// floor with its changed event, which the player (look sensitivity), the camera rig
// (field of view), the music (its multiplier) and the sound registry (mute) follow.
// Before its first frame it takes sensitivity, volume and music from the settings
// record. Values last as long as the scene object; nothing stores them.
class GameState : public engine::core::Behaviour {
public:
    // The scene's settings, set before the object's first frame (readers that run
    // earlier find it empty); cleared when that one goes.
    static GameState* Instance() { return instance_; }

    engine::core::Ref<engine::core::GameObject> ppVolume;      // its active flag switches post-processing
    engine::core::Ref<engine::render::PostProcessVolume> pp;   // the volume's settings
    engine::core::Ref<engine::render::PostProcessVolume> ppBlur;  // the motion blur, taken from pp at start
    bool graphics = true;
    bool muted = false;
    bool blur = true;
    bool shake = true;
    bool slowmo = true;
    float sensitivity = 1;  // 0..5
    float volume = 0;       // 0..1
    float music = 0;        // 0..1
    float fov = 1;          // degrees, 50..150 once applied
    float cameraShake = 1;  // 1 while shake is on, else 0

    void Start() override;
    void OnDestroy() override;

    void SetGraphics(bool b);
    // Shutter angle 50 for strong blur, else 2 (almost none, never zero).
    void SetBlur(bool b);
    void SetShake(bool b);
    void SetSlowmo(bool b);
    void SetSensitivity(float s);
    void SetMusic(float s);
    void SetVolume(float s);
    void SetFov(float f);
    // Listener volume 0 (or 1, whatever `volume` holds) and the sound registry's mute.
    void SetMuted(bool b);

    bool GetGraphics() const { return graphics; }
    float GetSensitivity() const { return sensitivity; }
    float GetVolume() const { return volume; }
    float GetMusic() const { return music; }
    float GetFov() const { return fov; }
    bool GetMuted() const { return muted; }

    // Applies everything again; mute comes last, so the listener volume ends at 1 or 0.
    void UpdateSettings();

private:
    void SetListenerVolume(float v);
    // The floor's copy of these values, and the readers told that `which` changed.
    void Publish(game::core::Setting which);
    game::core::SettingsValues Values() const;

    static inline GameState* instance_ = nullptr;
};

}  // namespace game::settings
