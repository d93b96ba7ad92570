#pragma once
#include <array>

namespace game::settings {

// The settings record kept in the store under "save". The game stores and loads it;
// nothing reads its values back into the live settings.
class PlayerSave {
public:
    std::array<float, 100> times{};

    bool cameraShake() const { return cameraShake_; }
    void SetCameraShake(bool v) { cameraShake_ = v; }
    bool motionBlur() const { return motionBlur_; }
    void SetMotionBlur(bool v) { motionBlur_ = v; }
    bool slowmo() const { return slowmo_; }
    void SetSlowmo(bool v) { slowmo_ = v; }
    bool graphics() const { return graphics_; }
    void SetGraphics(bool v) { graphics_ = v; }
    bool muted() const { return muted_; }
    void SetMuted(bool v) { muted_ = v; }
    float sensitivity() const { return sensitivity_; }
    void SetSensitivity(float v) { sensitivity_ = v; }
    float fov() const { return fov_; }
    void SetFov(float v) { fov_ = v; }
    float volume() const { return volume_; }
    void SetVolume(float v) { volume_ = v; }
    float music() const { return music_; }
    void SetMusic(float v) { music_ = v; }

    bool operator==(const PlayerSave&) const = default;

private:
    bool cameraShake_ = true;
    bool motionBlur_ = true;
    bool slowmo_ = true;
    bool graphics_ = true;
    bool muted_ = false;
    float sensitivity_ = 1.0f;
    float fov_ = 80.0f;
    float volume_ = 0.75f;
    float music_ = 0.5f;
};

}  // namespace game::settings
