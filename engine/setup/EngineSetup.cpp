#include "engine/setup/EngineSetup.h"

namespace engine::setup {

EngineParts InstallEngine(core::World& world, const EngineOptions& options) {
    auto& storage = world.AddSubsystem<storage::StorageSubsystem>(world, options.dataDir);
    auto& physics = world.AddSubsystem<physics::PhysicsWorld>(world);
    auto& navigation = world.AddSubsystem<nav::Navigation>(world);
    auto& animation = world.AddSubsystem<anim::AnimationSystem>();
    auto& audio = world.AddSubsystem<audio::AudioSystem>(world, options.audio);
    render::RendererSettings rs = options.render;
    rs.headless = rs.headless || world.config().headless;
    auto& renderer = world.AddSubsystem<render::Renderer>(world, rs);
    auto& input = world.AddSubsystem<input::Input>(world, options.input);
    auto& ui = world.AddSubsystem<ui::UiSystem>(world);
    return {storage, physics, navigation, animation, audio, renderer, input, ui};
}

}  // namespace engine::setup
