#include "game/settings/GameState.h"

#include <algorithm>
#include <charconv>

#include "common/FloatText.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/render/PostProcessVolume.h"
#include "game/core/GameFloor.h"
#include "game/settings/ControlsMenu.h"
#include "game/settings/Quality.h"
#include "game/settings/TouchLayoutEditor.h"
#include "game/settings/SaveManager.h"
#include "engine/core/FieldCodecs.h"

namespace game::settings {

namespace {

constexpr float kStrongBlurShutter = 50;
constexpr float kWeakBlurShutter = 2;

using common::FloatText;

}  // namespace

void GameState::Start() {
    instance_ = this;
    // The three values a scene cannot set come from the settings record (a fresh one's
    // defaults when no save manager keeps one), so that the music and the volume are
    // heard from the first frame on.
    const PlayerSave record = SaveManager::Instance ? SaveManager::Instance->state : PlayerSave{};
    sensitivity = record.sensitivity();
    volume = record.volume();
    music = record.music();
    // A play scene opened directly (no splash) still shows the stored quality preset
    // and the player's touch layout.
    Quality::ApplyStoredLevel(world());
    TouchLayoutEditor::ApplyStored(world());
    ControlsMenu::ApplyStored(world());
    ppBlur = pp;
    if (!ppBlur && ppVolume) ppBlur = ppVolume->GetComponent<engine::render::PostProcessVolume>();
    UpdateSettings();
}

void GameState::OnDestroy() {
    if (instance_ != this) return;
    instance_ = nullptr;
    // The readers fall back to their own behaviour without a settings state.
    game::core::GameFloor::Of(world()).settings = {};
}

game::core::SettingsValues GameState::Values() const {
    game::core::SettingsValues v;
    v.live = true;
    v.graphics = graphics;
    v.muted = muted;
    v.blur = blur;
    v.shake = shake;
    v.slowmo = slowmo;
    v.sensitivity = sensitivity;
    v.volume = volume;
    v.music = music;
    v.fov = fov;
    v.cameraShake = cameraShake;
    return v;
}

void GameState::Publish(game::core::Setting which) {
    // Before Start this is not yet the scene's settings state: nothing to tell.
    if (instance_ != this) return;
    game::core::GameFloor::Of(world()).ChangeSetting(which, Values());
}

void GameState::SetGraphics(bool b) {
    graphics = b;
    if (ppVolume) ppVolume->SetActive(b);
    Publish(game::core::Setting::Graphics);
}

void GameState::SetBlur(bool b) {
    blur = b;
    if (ppBlur) ppBlur->shutterAngle = b ? kStrongBlurShutter : kWeakBlurShutter;
    Publish(game::core::Setting::Blur);
}

void GameState::SetShake(bool b) {
    shake = b;
    cameraShake = b ? 1.0f : 0.0f;
    Publish(game::core::Setting::Shake);
}

void GameState::SetSlowmo(bool b) {
    slowmo = b;
    Publish(game::core::Setting::Slowmo);
}

void GameState::SetSensitivity(float s) {
    sensitivity = std::clamp(s, 0.0f, 5.0f);
    Publish(game::core::Setting::Sensitivity);
}

void GameState::SetMusic(float s) {
    music = std::clamp(s, 0.0f, 1.0f);
    // The music player takes it as its multiplier from the published values.
    Log("music saved as: " + FloatText(music));
    Publish(game::core::Setting::Music);
}

void GameState::SetVolume(float s) {
    volume = std::clamp(s, 0.0f, 1.0f);
    SetListenerVolume(volume);
    Publish(game::core::Setting::Volume);
}

void GameState::SetFov(float f) {
    fov = std::clamp(f, 50.0f, 150.0f);
    Publish(game::core::Setting::Fov);
}

void GameState::SetMuted(bool b) {
    muted = b;
    SetListenerVolume(b ? 0.0f : 1.0f);
    Publish(game::core::Setting::Muted);
}

void GameState::SetListenerVolume(float v) {
    if (auto* audio = world().Get<engine::audio::AudioSystem>()) audio->SetListenerVolume(v);
}

void GameState::UpdateSettings() {
    SetGraphics(graphics);
    SetBlur(blur);
    SetSensitivity(sensitivity);
    SetMusic(music);
    SetVolume(volume);
    SetFov(fov);
    cameraShake = shake ? 1.0f : 0.0f;
    SetMuted(muted);
}

KINETIC_TYPE(GameState, engine::core::Behaviour) {
    t.field("ppVolume", &GameState::ppVolume);
    t.field("pp", &GameState::pp);
    t.field("graphics", &GameState::graphics);
    t.field("muted", &GameState::muted);
    t.field("blur", &GameState::blur);
    t.field("shake", &GameState::shake);
    t.field("slowmo", &GameState::slowmo);
    t.field("fov", &GameState::fov);
    t.field("cameraShake", &GameState::cameraShake);
    t.op("SetGraphics", &GameState::SetGraphics);
    t.op("SetBlur", &GameState::SetBlur);
    t.op("SetShake", &GameState::SetShake);
    t.op("SetSlowmo", &GameState::SetSlowmo);
    t.op("SetSensitivity", &GameState::SetSensitivity);
    t.op("SetMusic", &GameState::SetMusic);
    t.op("SetVolume", &GameState::SetVolume);
    t.op("SetFov", &GameState::SetFov);
    t.op("SetMuted", &GameState::SetMuted);
    t.op("UpdateSettings", &GameState::UpdateSettings);
}

}  // namespace game::settings
