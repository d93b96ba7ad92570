#pragma once
#include <filesystem>
#include <optional>

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Display.h"
#include "engine/render/Renderer.h"
#include "engine/services/LocalAdServices.h"
#include "engine/storage/StorageSubsystem.h"
#include "engine/ui/UiSystem.h"

namespace engine::setup {

// The settings-store keys that remember the window between runs.
inline constexpr const char* kFullscreenKey = "display.fullscreen";
inline constexpr const char* kWindowWidthKey = "display.width";
inline constexpr const char* kWindowHeightKey = "display.height";

// How the game's world is put together; the game binary and the tests that play the
// game headless share it.
struct EngineOptions {
    std::filesystem::path dataDir;  // the settings store's folder; empty: the default one
    audio::AudioOptions audio;
    input::InputOptions input;
    // headless follows the world's own flag when the world is headless. The window's
    // fullscreen choice and size are what the settings store remembers, else these.
    render::RendererSettings render;
    // Choices made now (the command line): they win over the store and are remembered.
    std::optional<bool> fullscreen;
    std::optional<int> windowWidth, windowHeight;
    services::LocalAdOptions ads;
};

struct EngineParts {
    storage::StorageSubsystem& storage;
    render::Display& display;
    physics::PhysicsWorld& physics;
    nav::Navigation& navigation;
    anim::AnimationSystem& animation;
    audio::AudioSystem& audio;
    render::Renderer& renderer;
    input::Input& input;
    ui::UiSystem& ui;
    // The advert services, push messages and analytics as they run on this machine.
    services::LocalAdServices& ads;
};

// Installs the subsystems in frame order: storage, the display (which opens the window,
// before anything else starts), physics (its late hook writes the interpolated poses
// before anything draws), navigation (agents move at frame start, after physics has put
// its poses back), animation, audio, the renderer, input (which polls the window's
// events), the UI (drawn over the scene), then the local outward services (their test
// adverts are UI). Throws render::RendererError when a window was asked for and none can
// be had. The window's size and fullscreen choice are written to the store whenever
// they change.
EngineParts InstallEngine(core::World& world, const EngineOptions& options = {});

}  // namespace engine::setup
