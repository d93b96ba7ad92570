#pragma once
// A headless game over a content folder of its own: the real project settings with a
// time-trial build list, the real templates and the real lobby and menu scenes, plus
// two small maps with a goal. Input, UI, physics, loopback audio and a recording URL
// opener are installed as the game installs them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioSystem.h"
#include "tests/TempDir.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/services/RecordingUrlOpener.h"
#include "engine/ui/UiSystem.h"

namespace levelstest {

namespace fs = std::filesystem;

// A map: a floor, and the goal as a trigger sphere at (0, 1, 5).
inline const char* kMap = R"({"objects": [
  { "name": "Floor", "layer": "Ground", "scale": [40, 1, 40], "components": [{ "type": "BoxCollider" }] },
  { "name": "Milk", "position": [0, 1, 5], "components": [
    { "type": "SphereCollider", "isTrigger": true, "radius": 0.5 }, { "type": "Milk" }] } ]})";

class TimeTrialWorld {
public:
    TimeTrialWorld() : temp_("kinetic-levels") {
        const fs::path& dir = temp_.path();
        const fs::path real = engine::core::DefaultContentDir();
        auto project = *engine::core::ReadJsonFile(real / "project.json");
        project["buildList"] = {"MainMenu", "TimeTrialLobby", "Map1", "Map2"};
        std::ofstream(dir / "project.json") << project.dump(2);
        for (const char* d : {"prefabs", "animators"}) fs::create_directory_symlink(real / d, dir / d);
        fs::create_directory(dir / "scenes");
        for (const char* s : {"MainMenu", "TimeTrialLobby"})
            fs::create_symlink(real / "scenes" / (std::string(s) + ".json"), dir / "scenes" / (std::string(s) + ".json"));
        for (const char* s : {"Map1", "Map2"}) std::ofstream(dir / "scenes" / (std::string(s) + ".json")) << kMap;

        world = std::make_unique<engine::core::World>(engine::core::WorldConfig{.contentDir = dir, .headless = true});
        world->log().SetEcho(false);
        world->log().SetCapture(true);
        input = &world->AddSubsystem<engine::input::Input>(*world);
        physics = &world->AddSubsystem<engine::physics::PhysicsWorld>(*world);
        audio = &world->AddSubsystem<engine::audio::AudioSystem>(
            *world, engine::audio::AudioOptions{.output = engine::audio::AudioOptions::Output::Loopback});
        ui = &world->AddSubsystem<engine::ui::UiSystem>(*world);
        world->Provide<engine::services::UrlOpener>(&opener);
    }
    ~TimeTrialWorld() { world.reset(); }  // before its content copy goes

    void Load(const std::string& scene) { world->scenes().LoadNow(scene); }
    // One 60 Hz frame (a scene switch asked for during it happens at its end).
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->Step(1.0f / 60);
    }
    // A finger tap at screen pixel (x, y) (origin top-left) over the next two frames.
    void Tap(int x, int y) {
        const auto next = input->frame() + 1;
        input->SetScript(engine::input::InputScript::Parse(std::to_string(next) + " touch down " + std::to_string(x) +
                                                           " " + std::to_string(y) + "\n" + std::to_string(next + 1) +
                                                           " touch up\n"));
        Step(2);
    }
    const std::string& scene() const { return world->scenes().activeSceneName(); }
    float timeScale() const { return world->time().timeScale; }
    bool Logged(std::string_view line) const { return world->log().Contains(line); }
    int CountLogged(std::string_view line) const {
        int n = 0;
        for (auto& l : world->log().lines()) n += l == line;
        return n;
    }
    engine::core::GameObject* Find(std::string_view path) const { return world->Find(path); }

    std::unique_ptr<engine::core::World> world;
    engine::input::Input* input = nullptr;
    engine::physics::PhysicsWorld* physics = nullptr;
    engine::audio::AudioSystem* audio = nullptr;
    engine::ui::UiSystem* ui = nullptr;
    engine::services::RecordingUrlOpener opener;

private:
    testutil::TempDir temp_;
};

}  // namespace levelstest
