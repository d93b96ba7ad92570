#pragma once
#include <filesystem>

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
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
};

struct EngineParts {
    storage::StorageSubsystem& storage;
    physics::PhysicsWorld& physics;
    nav::Navigation& navigation;
    anim::AnimationSystem& animation;
    audio::AudioSystem& audio;
    render::Renderer& renderer;
    input::Input& input;
    ui::UiSystem& ui;
};

// Installs the subsystems in frame order: storage, physics (its late hook writes the
// interpolated poses before anything draws), navigation (agents move at frame start,
// after physics has put its poses back), animation, audio, the renderer (which opens the
// window), input (which polls that window's events), then the UI (drawn over the
// scene). Throws render::RendererError when a window was asked for and none can be had.
EngineParts InstallEngine(core::World& world, const EngineOptions& options = {});

}  // namespace engine::setup
