/*
 * Loads a small JSON scene into a headless world, steps one frame so that the settings object
 * applies its fields, and then checks the effects where they land: the post-processing volume, the
 * audio listener, the audio manager and the music player. One fixture holds the world and a scene
 * builder that takes extra settings fields. Setters are then called directly and their effects are
 * read without another frame. The last test builds its own world around the player prefab to
 * follow sensitivity and field of view through to the camera.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/audio/AudioSource.h"
#include "game/audio/AudioManager.h"
#include "game/audio/Music.h"
#include "game/player/MoveCamera.h"
#include "game/player/PlayerMovement.h"
#include "game/settings/GameState.h"
#include "game/settings/SaveManager.h"

using engine::audio::AudioOptions;
using engine::audio::AudioSystem;
using engine::render::PostProcessVolume;
using game::settings::GameState;

namespace {

// A play scene's settings wiring: the post-processing volume object, the sound
// registry and the settings object with `fields` (JSON after its "type").
class GameStateTest : public ::testing::Test {
protected:
    // Capturing the log is what lets the tests query it with Contains, while the echo is turned
    // off. The audio subsystem is added here, before any scene is loaded, so it is in place when
    // the settings first run.
    GameStateTest() {
        world.log().SetEcho(false);
        world.log().SetCapture(true);
        audio = &world.AddSubsystem<AudioSystem>(world, AudioOptions{.output = AudioOptions::Output::Loopback});
    }

    // The fields go in as bare JSON pairs without braces, and the comma is added only when there
    // are some: "fov": 90 ends the object as "pp": "#fx", "fov": 90}. Calling this again in the
    // same world replaces the scene, and the null check below then also shows that the previous
    // settings object no longer counts as the instance.
    GameState& Load(const std::string& fields = "") {
        world.scenes().LoadNowFromJson(engine::core::Json::parse(R"({"objects": [
          { "name": "PostFx", "id": "fx", "components": [{ "type": "PostProcessVolume", "motionBlur": true }] },
          { "name": "Sounds", "components": [{ "type": "AudioManager" }] },
          { "name": "Settings", "components": [
            { "type": "GameState", "ppVolume": "#fx", "pp": "#fx")" + (fields.empty() ? "" : ", " + fields) +
                                                                 "}] } ]}"),
                                       "Play");
        GameState& s = *world.FindObjectOfType<GameState>();
        EXPECT_EQ(GameState::Instance(), nullptr);  // not before its first frame
        world.Step(1.0f / 60);
        EXPECT_EQ(GameState::Instance(), &s);
        return s;
    }

public:
    // Found among inactive objects too: switching post-processing off deactivates it.
    engine::core::GameObject& fx() { return world.FindObjectOfType<PostProcessVolume>(true)->gameObject(); }
    // Goes through fx(), so the angle can be read even while the volume object is inactive.
    float shutter() { return fx().GetComponent<PostProcessVolume>()->shutterAngle; }
    float listener() const { return audio->listenerVolume(); }

protected:

    engine::core::World world{{.contentDir = engine::core::DefaultContentDir(), .headless = true}};
    AudioSystem* audio = nullptr;
};

}  // namespace

// The volume getter gives 0.75 while the listener is at 1: the stored volume and what the listener
// hears are separate values, and the unmuted state has the last word on the second.
TEST_F(GameStateTest, TheFirstFrameAppliesTheDefaults) {
    GameState& s = Load();
    EXPECT_FLOAT_EQ(s.GetFov(), 50);  // 1 until applied
    // Without a save manager, a fresh settings record's values.
    EXPECT_FLOAT_EQ(s.GetSensitivity(), 1);
    EXPECT_FLOAT_EQ(s.GetVolume(), 0.75f);
    EXPECT_FLOAT_EQ(s.GetMusic(), 0.5f);
    EXPECT_FLOAT_EQ(listener(), 1);  // mute is applied last
    EXPECT_FLOAT_EQ(s.cameraShake, 1);
    EXPECT_FLOAT_EQ(shutter(), 50);
    EXPECT_TRUE(fx().activeSelf());
    EXPECT_FALSE(Audio::AudioManager::Instance->muted);
    EXPECT_TRUE(world.log().Contains("music saved as: 0.5"));

    // The instance pointer has to be cleared along with the object. The reference s must not be
    // used after this.
    world.DestroyImmediate(s.gameObject());
    EXPECT_EQ(GameState::Instance(), nullptr);
}

TEST_F(GameStateTest, TheRecordSeedsTheMusicWhichTheMusicPlayerFollows) {
    auto& keeper = world.CreateObject("Save");
    // The save manager has to exist before Load, because the settings take their volume and music
    // from its record on their first frame.
    keeper.AddComponent<game::settings::SaveManager>().state.SetMusic(0.2f);
    game::settings::SaveManager::Instance->state.SetVolume(0.4f);
    GameState& s = Load();
    EXPECT_FLOAT_EQ(s.GetMusic(), 0.2f);
    EXPECT_FLOAT_EQ(s.GetVolume(), 0.4f);
    // A music player that comes after the settings state takes the value it published.
    auto& player = world.CreateObject("Music");
    player.AddComponent<engine::audio::AudioSource>();
    auto& music = player.AddComponent<game::audio::Music>();
    // The player was created after Load's frame, so it needs a frame of its own to pick up 0.2.
    world.Step(1.0f / 60);
    EXPECT_FLOAT_EQ(music.multiplier, 0.2f);
    s.SetMusic(0.7f);
    // No step in between: the setter passes the new value to the music player directly.
    EXPECT_FLOAT_EQ(music.multiplier, 0.7f);
    // The value is clamped before it is published, so the player gets 1 and not 3.
    s.SetMusic(3);
    EXPECT_FLOAT_EQ(music.multiplier, 1);
}

TEST_F(GameStateTest, SceneValuesAreAppliedOnTheFirstFrame) {
    // The lambdas see the fixture as a GameStateTest&, through which a derived test class may not
    // reach protected members. That is why fx, shutter and listener are public.
    struct Case {
        const char* fields;
        std::function<void(GameStateTest&, GameState&)> check;
    };
    // The two cameraShake rows show that the number in the scene does not survive: the shake
    // switch decides it, giving 0 when off and 1 when left at its default, never the 0.5 written
    // here.
    const Case cases[] = {
        {R"("muted": true)",
         [](GameStateTest& t, GameState&) {
             EXPECT_FLOAT_EQ(t.listener(), 0);
             EXPECT_TRUE(Audio::AudioManager::Instance->muted);
         }},
        {R"("shake": false, "cameraShake": 0.5)", [](GameStateTest&, GameState& s) { EXPECT_FLOAT_EQ(s.cameraShake, 0); }},
        {R"("cameraShake": 0.5)", [](GameStateTest&, GameState& s) { EXPECT_FLOAT_EQ(s.cameraShake, 1); }},
        {R"("graphics": false)", [](GameStateTest& t, GameState&) { EXPECT_FALSE(t.fx().activeSelf()); }},
        {R"("blur": false)", [](GameStateTest& t, GameState&) { EXPECT_FLOAT_EQ(t.shutter(), 2); }},
        {R"("fov": 90)", [](GameStateTest&, GameState& s) { EXPECT_FLOAT_EQ(s.GetFov(), 90); }},
        {R"("fov": 400)", [](GameStateTest&, GameState& s) { EXPECT_FLOAT_EQ(s.GetFov(), 150); }},
    };
    // Each row reloads the scene in the same world, so a row also fails if something from the row
    // before leaks into it. The trace names the fields of the failing row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        c.check(*this, Load(c.fields));
    }
}

// The table pins the ranges: sensitivity 0 to 5, field of view 50 to 150, volume and music 0 to 1.
// A value inside its range is kept as it is.
TEST_F(GameStateTest, SettersClampIntoTheirRanges) {
    GameState& s = Load();
    struct Case {
        void (GameState::*set)(float);
        float (GameState::*get)() const;
        float value, stored;
    };
    const Case cases[] = {
        {&GameState::SetSensitivity, &GameState::GetSensitivity, 7, 5},
        {&GameState::SetSensitivity, &GameState::GetSensitivity, -1, 0},
        {&GameState::SetSensitivity, &GameState::GetSensitivity, 2.5f, 2.5f},
        {&GameState::SetFov, &GameState::GetFov, 30, 50},
        {&GameState::SetFov, &GameState::GetFov, 200, 150},
        {&GameState::SetFov, &GameState::GetFov, 95, 95},
        {&GameState::SetVolume, &GameState::GetVolume, 1.5f, 1},
        {&GameState::SetVolume, &GameState::GetVolume, -0.2f, 0},
        {&GameState::SetMusic, &GameState::GetMusic, 2, 1},
        {&GameState::SetMusic, &GameState::GetMusic, -1, 0},
        {&GameState::SetMusic, &GameState::GetMusic, 0.5f, 0.5f},
    };
    // All rows share one settings object, so each result is read before the next row overwrites
    // it.
    for (const auto& c : cases) {
        (s.*c.set)(c.value);
        EXPECT_FLOAT_EQ((s.*c.get)(), c.stored) << c.value;
    }
    // The log carries the clamped number: SetMusic(2) is reported as 1.
    EXPECT_TRUE(world.log().Contains("music saved as: 1"));
    EXPECT_TRUE(world.log().Contains("music saved as: 0.5"));
}

// No frame is stepped after Load, so each effect must come from the setter itself.
TEST_F(GameStateTest, EachSwitchAppliesAtOnce) {
    GameState& s = Load();
    s.SetBlur(false);
    EXPECT_FLOAT_EQ(shutter(), 2);  // almost no blur, never none
    s.SetBlur(true);
    EXPECT_FLOAT_EQ(shutter(), 50);
    s.SetGraphics(false);
    EXPECT_FALSE(fx().activeSelf());
    EXPECT_FALSE(s.GetGraphics());
    s.SetShake(false);
    EXPECT_FLOAT_EQ(s.cameraShake, 0);
    s.SetSlowmo(false);
    EXPECT_FALSE(s.slowmo);
    s.SetMuted(true);
    EXPECT_TRUE(s.GetMuted());
    EXPECT_TRUE(Audio::AudioManager::Instance->muted);
    EXPECT_FLOAT_EQ(listener(), 0);
}

// SetVolume writes the listener directly, but UpdateSettings applies everything again and finishes
// with mute, which sets the listener to 1 or 0. The stored volume stays at 0.4 throughout the
// first half.
TEST_F(GameStateTest, UpdateSettingsEndsWithTheListenerAtOneOrZeroFromMute) {
    GameState& s = Load();
    s.SetVolume(0.4f);
    EXPECT_FLOAT_EQ(listener(), 0.4f);
    s.UpdateSettings();
    EXPECT_FLOAT_EQ(listener(), 1);
    EXPECT_FLOAT_EQ(s.GetVolume(), 0.4f);

    s.SetMuted(true);
    s.SetVolume(0.7f);  // a later volume change is heard even while muted
    EXPECT_FLOAT_EQ(listener(), 0.7f);
    s.UpdateSettings();
    EXPECT_FLOAT_EQ(listener(), 0);
}

// With the real player template: the settings reach the look and the camera as they change.
TEST(GameStateWithPlayer, SensitivityAndFieldOfViewReachThePlayerAndItsCamera) {
    // This test uses its own world because the player is driven by physics and scripted input,
    // which the fixture does not add. The input reference is kept to feed it scripts later.
    engine::core::World world({.contentDir = engine::core::DefaultContentDir(), .headless = true});
    world.log().SetEcho(false);
    world.AddSubsystem<engine::physics::PhysicsWorld>(world);
    auto& input = world.AddSubsystem<engine::input::Input>(world);
    world.scenes().LoadNowFromJson(engine::core::Json::parse(R"({"objects": [
      { "prefab": "Player", "position": [0, 20, 0] },
      { "name": "Settings", "components": [{ "type": "GameState" }] } ]})"),
                                   "Play");
    world.Step(0.02f);
    GameState& settings = *GameState::Instance();
    auto* rig = game::player::MoveCamera::Instance;
    // ASSERT stops the test here, before the pointers are dereferenced below.
    ASSERT_NE(rig, nullptr);
    ASSERT_NE(rig->camera(), nullptr);
    EXPECT_FLOAT_EQ(rig->camera()->fieldOfView, 50);  // the settings' 1, raised to 50, over the template's value
    settings.SetFov(100);
    EXPECT_FLOAT_EQ(rig->camera()->fieldOfView, 100);

    auto* player = game::player::PlayerMovement::Instance;
    ASSERT_NE(player, nullptr);
    const auto yaw = [&] { return player->GetPlayerCamTransform()->localEulerAngles().y; };
    // Scripts a single look movement for the coming frame, steps that frame and returns the change
    // in yaw. With the input at frame 7 the script reads "8 look 3 0"; a line for a frame already
    // past would not turn the camera in this step.
    const auto turn = [&] {
        const float before = yaw();
        input.SetScript(engine::input::InputScript::Parse(std::to_string(input.frame() + 1) + " look 3 0"));
        world.Step(0.02f);
        return yaw() - before;
    };
    // The baseline turn at the default sensitivity of 1. The same movement must then give twice
    // the angle at 2 and none at 0.
    const float plain = turn();
    EXPECT_GT(plain, 0);
    settings.SetSensitivity(2);
    EXPECT_NEAR(turn(), 2 * plain, 1e-3f);
    settings.SetSensitivity(0);
    EXPECT_NEAR(turn(), 0, 1e-4f);
}
