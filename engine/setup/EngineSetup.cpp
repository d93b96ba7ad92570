/*
 * Assembles the world's subsystems and carries the window's size and fullscreen choice between
 * runs. Stored settings shape the renderer settings, which the display and renderer share; what
 * the display reports then goes back to the store. Later subsystems build on this, so the order of
 * installation matters.
 */
#include "engine/setup/EngineSetup.h"

namespace engine::setup {

namespace {

// Each value is chosen on its own: the explicit option, then the store, then options.render.
render::RendererSettings WindowSettings(const storage::SettingsStore& store, const EngineOptions& options) {
    render::RendererSettings rs = options.render;
    rs.fullscreen = options.fullscreen.value_or(store.GetInt(kFullscreenKey, rs.fullscreen ? 1 : 0) != 0);
    rs.width = options.windowWidth.value_or(store.GetInt(kWindowWidthKey, rs.width));
    rs.height = options.windowHeight.value_or(store.GetInt(kWindowHeightKey, rs.height));
    // A damaged or hand-edited store must not ask for a window nobody can see.
    if (rs.width < 64 || rs.height < 64 || rs.width > 16384 || rs.height > 16384) {
        // Both sides fall back together: 1280 x 20 loses its width too, even when it came from an
        // explicit option.
        rs.width = options.render.width;
        rs.height = options.render.height;
    }
    return rs;
}

void Remember(storage::SettingsStore& store, const render::Display& display) {
    // Without a window, the remembered values stay untouched.
    if (!display.hasWindow()) return;
    store.SetInt(kFullscreenKey, display.fullscreen() ? 1 : 0);
    // A fullscreen window's size is the screen's; the windowed size is what returns.
    if (!display.fullscreen() && !display.minimised()) {
        store.SetInt(kWindowWidthKey, display.pointWidth());
        store.SetInt(kWindowHeightKey, display.pointHeight());
    }
}

}  // namespace

EngineParts InstallEngine(core::World& world, const EngineOptions& options) {
    // Storage comes first because WindowSettings reads the store before the display exists.
    auto& storage = world.AddSubsystem<storage::StorageSubsystem>(world, options.dataDir);
    render::RendererSettings rs = WindowSettings(storage.store(), options);
    rs.headless = rs.headless || world.config().headless;
    auto& display = world.AddSubsystem<render::Display>(world, rs);
    // Saves the starting state at once, since explicit options may differ from the store without
    // any resize.
    Remember(storage.store(), display);
    // The handler holds references, so storage and display must be alive whenever it runs.
    display.resized().Subscribe([&storage, &display] { Remember(storage.store(), display); });
    auto& physics = world.AddSubsystem<physics::PhysicsWorld>(world);
    auto& navigation = world.AddSubsystem<nav::Navigation>(world);
    auto& animation = world.AddSubsystem<anim::AnimationSystem>();
    auto& audio = world.AddSubsystem<audio::AudioSystem>(world, options.audio);
    auto& renderer = world.AddSubsystem<render::Renderer>(world, rs);
    // A chosen density and cut-outs hold without a window too.
    input::InputOptions inputOptions = options.input;
    if (rs.dpi > 0) inputOptions.headlessDpi = rs.dpi;
    if (rs.safeArea != render::SafeAreaInsets{}) inputOptions.headlessSafeArea = rs.safeArea;
    auto& input = world.AddSubsystem<input::Input>(world, inputOptions);
    auto& ui = world.AddSubsystem<ui::UiSystem>(world);
    auto& ads = world.AddSubsystem<services::LocalAdServices>(world, options.ads);
    // The references bind by position, so this list must follow the member order of EngineParts.
    return {storage, display, physics, navigation, animation, audio, renderer, input, ui, ads};
}

}  // namespace engine::setup
