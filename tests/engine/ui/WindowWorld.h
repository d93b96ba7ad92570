/*
 * Sets up a world with a real window for tests that need rendering or SDL events. A test
 * constructs it, loads a scene from JSON text, and then steps frame by frame, pushing events or
 * requesting a screenshot between steps.
 */
#pragma once
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"

namespace uitest {

// A world with a 640 x 360 window (desktop OpenGL, or OpenGL ES with `gles`): renderer,
// input rig and UI, installed in that order.
struct WindowWorld {
    std::unique_ptr<engine::core::World> world;
    // These point to subsystems created inside the world and are valid for as long as it lives.
    engine::render::Renderer* renderer = nullptr;
    engine::input::Input* input = nullptr;
    engine::ui::UiSystem* ui = nullptr;

    explicit WindowWorld(engine::input::InputOptions options = {}, bool gles = false) {
        world = std::make_unique<engine::core::World>(
            engine::core::WorldConfig{.contentDir = engine::core::DefaultContentDir(), .headless = false});
        world->log().SetEcho(false);
        world->log().SetCapture(true);
        engine::render::RendererSettings settings;
        settings.width = 640;
        settings.height = 360;
        settings.gles = gles;
        renderer = &world->AddSubsystem<engine::render::Renderer>(*world, settings);
        input = &world->AddSubsystem<engine::input::Input>(*world, options);
        ui = &world->AddSubsystem<engine::ui::UiSystem>(*world);
    }
    void Load(const char* sceneJson, const char* name) {
        world->scenes().LoadNowFromJson(engine::core::Json::parse(sceneJson), name);
    }
    // The fixed step of a sixtieth of a second makes frame timing independent of the machine's
    // speed.
    void Step() { world->Step(1 / 60.0f); }
};

}  // namespace uitest
