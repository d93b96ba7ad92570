#pragma once
#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"

namespace uitest {

// Records the reflected operations UI bindings call on it.
class UiProbe : public engine::core::Behaviour {
public:
    std::vector<std::string> calls;
    void Ping() { calls.push_back("Ping"); }
    void Hit(int n) { calls.push_back("Hit " + std::to_string(n)); }
    void Level(float v) { calls.push_back("Level " + std::to_string(v)); }
    void Open(const std::string& s) { calls.push_back("Open " + s); }
    void Toggle(bool b) { calls.push_back(b ? "Toggle on" : "Toggle off"); }
};

// A headless world with the input rig and the UI on a screen of `size` pixels.
struct UiWorld {
    std::unique_ptr<engine::core::World> world;
    engine::input::Input* input = nullptr;
    engine::ui::UiSystem* ui = nullptr;

    explicit UiWorld(common::Vec2 size = {1280, 720}, float dpi = 96) {
        world = std::make_unique<engine::core::World>(
            engine::core::WorldConfig{.contentDir = engine::core::DefaultContentDir(), .headless = true});
        world->log().SetEcho(false);
        world->log().SetCapture(true);
        engine::input::InputOptions options;
        options.headlessScreenSize = size;
        options.headlessDpi = dpi;
        input = &world->AddSubsystem<engine::input::Input>(*world, options);
        ui = &world->AddSubsystem<engine::ui::UiSystem>(*world);
    }
    // Loads `objects` (a JSON array of scene objects) as the scene.
    void Load(const std::string& objects) {
        world->scenes().LoadNowFromJson(engine::core::Json::parse("{\"objects\": " + objects + "}"), "UiTest");
    }
    void Script(const std::string& text) { input->SetScript(engine::input::InputScript::Parse(text, "test")); }
    UiProbe& probe() { return *world->FindObjectOfType<UiProbe>(); }
};

}  // namespace uitest
