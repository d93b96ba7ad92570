#pragma once
#include <filesystem>

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/services/LocalAdServices.h"
#include "engine/storage/StorageSubsystem.h"
#include "engine/ui/UiSystem.h"

namespace engine::setup {

// How the game's world is put together; the game binary and the tests that play the
// game headless share it.
struct EngineOptions {
    std::filesystem::path dataDir;  // the settings store's folder; empty: the default one
    audio::AudioOptions audio;
    input::InputOptions input;
    // headless follows the world's own flag when the world is headless.
    render::RendererSettings render;
    services::LocalAdOptions ads;
};

struct EngineParts {
    storage::StorageSubsystem& storage;
    physics::PhysicsWorld& physics;
    audio::AudioSystem& audio;
    render::Renderer& renderer;
    input::Input& input;
    ui::UiSystem& ui;
    // The advert services, push messages and analytics as they run on this machine.
    services::LocalAdServices& ads;
};

// Installs the subsystems in frame order: storage, physics (its late hook writes the
// interpolated poses before anything draws), audio, the renderer (which opens the
// window), input (which polls that window's events), the UI (drawn over the scene),
// then the local outward services (their test adverts are UI). Throws
// render::RendererError when a window was asked for and none can be had.
EngineParts InstallEngine(core::World& world, const EngineOptions& options = {});

}  // namespace engine::setup
