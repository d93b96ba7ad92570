#pragma once
#include <functional>
#include <memory>

#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace inputtest {

// A headless world with the input rig on a 1280 x 720 screen at 96 dpi and a quiet log.
struct RigWorld {
    std::unique_ptr<engine::core::World> world;
    engine::input::Input* input = nullptr;

    explicit RigWorld(engine::input::InputOptions options = {}) {
        world = std::make_unique<engine::core::World>(
            engine::core::WorldConfig{.contentDir = engine::core::DefaultContentDir(), .headless = true});
        world->log().SetEcho(false);
        world->log().SetCapture(true);
        input = &world->AddSubsystem<engine::input::Input>(*world, options);
    }
    void Script(const char* text) { input->SetScript(engine::input::InputScript::Parse(text, "test")); }
};

// Calls `fn` from Update and FixedUpdate of a behaviour (frame = the input rig's frame).
class Watcher : public engine::core::Behaviour {
public:
    std::function<void(bool fixed)> fn;
    void Update() override {
        if (fn) fn(false);
    }
    void FixedUpdate() override {
        if (fn) fn(true);
    }
};

}  // namespace inputtest
