// The game: opens the first scene of the build list (or --scene) and runs the frame loop,
// in a window or headless.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <thread>

#include "app/Options.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/input/InputScript.h"
#include "engine/render/Renderer.h"
#include "engine/services/RecordingUrlOpener.h"
#include "engine/services/SystemUrlOpener.h"
#include "engine/setup/EngineSetup.h"

using namespace engine::core;

namespace {

int Run(const app::Options& opt) {
    World world({.contentDir = DefaultContentDir(), .headless = opt.headless, .seed = opt.seed});

    engine::setup::EngineOptions engineOptions;
    engineOptions.dataDir = opt.dataDir;
    engineOptions.input.emulateTouchFromMouse = opt.touch;
    const engine::setup::EngineParts parts = engine::setup::InstallEngine(world, engineOptions);
    engine::render::Renderer& renderer = parts.renderer;
    if (!opt.inputFile.empty()) parts.input.SetScript(engine::input::InputScript::Load(opt.inputFile));
    // Headless runs record outside addresses instead of opening a browser.
    engine::services::SystemUrlOpener systemOpener([&world](std::string_view l) { world.log().Line(l); });
    engine::services::RecordingUrlOpener recordingOpener;
    world.Provide<engine::services::UrlOpener>(opt.headless ? static_cast<engine::services::UrlOpener*>(&recordingOpener)
                                                            : &systemOpener);

    std::optional<Trace> trace;
    if (!opt.trace.empty()) trace.emplace(opt.trace);

    // Scene by index when the argument is a number, else by name.
    const std::string& s = opt.scene;
    if (s.empty()) world.scenes().LoadNow(0);
    else if (s.find_first_not_of("0123456789") == std::string::npos) world.scenes().LoadNow(std::stoi(s));
    else world.scenes().LoadNow(s);

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    // Headless runs without --dt step at 60 Hz so that they replay the same.
    const bool fixedStep = opt.dt.has_value() || opt.headless;
    const float fixedDt = opt.dt.value_or(1.0f / 60.0f);
    for (long frame = 0; !opt.frames || frame < *opt.frames; ++frame) {
        float dt;
        if (fixedStep) {
            dt = fixedDt;
        } else {
            auto now = Clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        if (frame == opt.atFrame) renderer.RequestScreenshot(opt.screenshot);
        world.Step(dt);
        // Without vertical sync the frame rate is held to the target by sleeping.
        if (!opt.headless && !fixedStep && renderer.vSyncCount() == 0 && renderer.targetFrameRate() > 0) {
            const auto budget = std::chrono::duration<float>(1.0f / static_cast<float>(renderer.targetFrameRate()));
            const auto spent = Clock::now() - last;
            if (spent < budget) std::this_thread::sleep_for(budget - spent);
        }
        if (trace) std::cout << trace->Line(world) << '\n';
        if (world.quitRequested()) break;
    }
    std::cout.flush();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    app::Options opt;
    try {
        opt = app::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "kinetic: %s\n%s", e.what(), app::UsageText());
        return 2;
    }
    if (opt.help) {
        std::fputs(app::UsageText(), stdout);
        return 0;
    }
    try {
        return Run(opt);
    } catch (const ContentError& e) {
        std::fprintf(stderr, "kinetic: bad content: %s\n", e.what());
        return 1;
    } catch (const engine::render::RendererError& e) {
        std::fprintf(stderr, "kinetic: %s\n", e.what());
        return 1;
    }
}
