/*
 * Ties the sliders and on/off choices of a settings screen to the scene's live GameState and
 * formats the numbers shown beside the sliders. Enabling the object copies the state into the
 * widgets, then runs the four slider updates, which read the widgets and hand the values back to
 * the state. Without a GameState the updates still write their labels and the choices still light,
 * but no setting changes apart from the listener volume.
 */
#include "game/settings/Options.h"

#include <charconv>
#include <cstdio>

#include "common/FloatText.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/Show.h"
#include "game/settings/GameState.h"
#include "engine/core/FieldCodecs.h"

namespace game::settings {

namespace {

// An unassigned slider reads as 0, and the updates pass that on like a real position: SetFov(0)
// leaves the state at 50, its lower bound.
float Value(const engine::core::Ref<engine::ui::Slider>& s) { return s ? s->value() : 0.0f; }

void SetText(const Options::Label& label, const std::string& text) {
    if (label) label->text = text;
}

}  // namespace

// The longest finite float needs a sign, 39 digits, a point, two decimals and the terminator, 44
// characters, so 48 bytes cut nothing off. 0.756 gives "0.76".
std::string Options::TwoDecimals(float v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    return buf;
}

std::string Options::PlainNumber(float v) { return common::FloatText(v); }

void Options::OnEnable() {
    GameState* state = GameState::Instance();
    if (!state) return;
    game::core::LightChoice(graphics, state->graphics);
    game::core::LightChoice(shake, state->shake);
    game::core::LightChoice(slowmo, state->slowmo);
    game::core::LightChoice(blur, state->blur);
    // Without notifying: the four updates below apply the values once, in their order.
    if (sensS) sensS->SetValueWithoutNotify(state->GetSensitivity());
    if (volumeS) volumeS->SetValueWithoutNotify(state->GetVolume());
    if (musicS) musicS->SetValueWithoutNotify(state->GetMusic());
    if (fovS) fovS->SetValueWithoutNotify(state->GetFov());
    Log(PlainNumber(state->GetMusic()));
    // The sliders must be filled by now: each update takes its value from its slider, so an
    // unfilled one would write its old position over the state.
    UpdateSensitivity();
    UpdateFov();
    UpdateVolume();
    UpdateMusic();
}

void Options::UpdateSensitivity() {
    const float s = Value(sensS);
    if (GameState* state = GameState::Instance()) state->SetSensitivity(s);
    SetText(sens, TwoDecimals(s));
}

void Options::UpdateFov() {
    const float f = Value(fovS);
    if (GameState* state = GameState::Instance()) state->SetFov(f);
    SetText(fov, PlainNumber(f));
}

// The direct call reaches the audio system even with no GameState. With one, SetVolume sets the
// listener again, clamped to 0..1, and that later value stays.
void Options::UpdateVolume() {
    const float v = Value(volumeS);
    if (auto* audio = world().Get<engine::audio::AudioSystem>()) audio->SetListenerVolume(v);
    if (GameState* state = GameState::Instance()) state->SetVolume(v);
    SetText(volume, TwoDecimals(v));
}

// Goes through the state alone, because the music takes its multiplier from the values SetMusic
// publishes.
void Options::UpdateMusic() {
    const float m = Value(musicS);
    if (GameState* state = GameState::Instance()) state->SetMusic(m);
    SetText(music, TwoDecimals(m));
}

void Options::ChangeGraphics(bool b) {
    if (GameState* state = GameState::Instance()) state->SetGraphics(b);
    game::core::LightChoice(graphics, b);
}

void Options::ChangeBlur(bool b) {
    if (GameState* state = GameState::Instance()) state->SetBlur(b);
    game::core::LightChoice(blur, b);
}

void Options::ChangeShake(bool b) {
    if (GameState* state = GameState::Instance()) state->SetShake(b);
    game::core::LightChoice(shake, b);
}

void Options::ChangeSlowmo(bool b) {
    // Through the setter, so that the player (which reads the published values) hears it.
    if (GameState* state = GameState::Instance()) state->SetSlowmo(b);
    game::core::LightChoice(slowmo, b);
}

void Options::Open() { gameObject().SetActive(true); }
void Options::Close() { gameObject().SetActive(false); }

// The slider updates are registered without an argument since they read their slider themselves;
// the four choices receive their new value as a bool.
KINETIC_TYPE(Options, engine::core::Behaviour) {
    t.field("sens", &Options::sens);
    t.field("volume", &Options::volume);
    t.field("music", &Options::music);
    t.field("fov", &Options::fov);
    t.field("graphics", &Options::graphics);
    t.field("shake", &Options::shake);
    t.field("slowmo", &Options::slowmo);
    t.field("blur", &Options::blur);
    t.field("sensS", &Options::sensS);
    t.field("volumeS", &Options::volumeS);
    t.field("musicS", &Options::musicS);
    t.field("fovS", &Options::fovS);
    t.op("UpdateSensitivity", &Options::UpdateSensitivity);
    t.op("UpdateFov", &Options::UpdateFov);
    t.op("UpdateVolume", &Options::UpdateVolume);
    t.op("UpdateMusic", &Options::UpdateMusic);
    t.op("ChangeGraphics", &Options::ChangeGraphics);
    t.op("ChangeBlur", &Options::ChangeBlur);
    t.op("ChangeShake", &Options::ChangeShake);
    t.op("ChangeSlowmo", &Options::ChangeSlowmo);
    t.op("Open", &Options::Open);
    t.op("Close", &Options::Close);
}

}  // namespace game::settings
