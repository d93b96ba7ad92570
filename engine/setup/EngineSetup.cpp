#include "engine/setup/EngineSetup.h"

namespace engine::setup {

EngineParts InstallEngine(core::World& world, const EngineOptions& options) {
    auto& storage = world.AddSubsystem<storage::StorageSubsystem>(world, options.dataDir);
    auto& physics = world.AddSubsystem<physics::PhysicsWorld>(world);
    auto& audio = world.AddSubsystem<audio::AudioSystem>(world, options.audio);
    render::RendererSettings rs = options.render;
    rs.headless = rs.headless || world.config().headless;
    auto& renderer = world.AddSubsystem<render::Renderer>(world, rs);
    auto& input = world.AddSubsystem<input::Input>(world, options.input);
    auto& ui = world.AddSubsystem<ui::UiSystem>(world);
    auto& ads = world.AddSubsystem<services::LocalAdServices>(world, options.ads);
    return {storage, physics, audio, renderer, input, ui, ads};
}

}  // namespace engine::setup
