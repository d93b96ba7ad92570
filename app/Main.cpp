// The game: opens the first scene of the build list (or --scene) and runs the frame loop,
// in a window or headless.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <iostream>
#include <stdexcept>
#include <thread>

#include "app/Options.h"
#include "common/FloatText.h"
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

namespace fs = std::filesystem;
using app::ArgumentError;

// The content folder: --content, else the search beside the executable. A missing one is
// bad content (exit 1) naming every place looked in.
fs::path ContentDir(const app::Options& opt) {
    if (!opt.contentDir.empty()) {
        std::error_code ec;
        if (!fs::exists(fs::path(opt.contentDir) / "project.json", ec))
            throw ArgumentError("--content: " + opt.contentDir + " has no project.json");
        return opt.contentDir;
    }
    std::vector<fs::path> looked;
    if (auto dir = FindContentDir(&looked)) return *dir;
    std::string where;
    for (const auto& p : looked) where += (where.empty() ? "" : ", ") + p.string();
    throw ContentError("no content folder (looked in " + where + "); use --content DIR");
}

// --scene as a build-list index (>= 0), or -1 for a scene named outside the list.
// Refuses what is not a scene before anything is started.
int SceneIndexOf(World& world, const std::string& s) {
    SceneManager& scenes = world.scenes();
    if (s.empty()) return 0;
    if (s.find_first_not_of("0123456789") == std::string::npos) {
        int index = -1;
        const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), index);
        if (ec != std::errc() || index >= scenes.sceneCountInBuildSettings())
            throw ArgumentError("--scene: no scene with index " + s + " (the build list has " +
                                std::to_string(scenes.sceneCountInBuildSettings()) + ")");
        return index;
    }
    if (!scenes.HasScene(s)) throw ArgumentError("--scene: no scene named \"" + s + "\"");
    return world.project().SceneIndex(s).value_or(-1);
}

std::optional<Trace> TraceOf(const std::string& fields) {
    if (fields.empty()) return std::nullopt;
    try {
        return Trace(fields);
    } catch (const ContentError& e) {
        throw ArgumentError(std::string("--trace: ") + e.what());
    }
}

void CheckInputFile(const std::string& file) {
    if (file.empty()) return;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) throw ArgumentError("--input: " + file + " is not a file");
}

// The --record file, opened before the run so that a path it cannot write is refused
// at once.
std::optional<std::ofstream> RecordFileOf(const std::string& file) {
    if (file.empty()) return std::nullopt;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw ArgumentError("--record: cannot write " + file);
    return out;
}

// What a replay needs to know beyond the script: the scene and the frame time.
std::string RecordHeader(const app::Options& opt, float dt, bool fixedStep) {
    std::ostringstream h;
    h << "# recorded by kinetic --record; replay with --input FILE";
    if (!opt.scene.empty()) h << " --scene " << opt.scene;
    if (fixedStep) h << " --dt " << common::FloatText(dt) << " --seed " << opt.seed;
    else h << " (recorded with a real clock: frame times varied)";
    return h.str();
}

int Run(const app::Options& opt) {
    CheckInputFile(opt.inputFile);
    std::optional<std::ofstream> recordFile = RecordFileOf(opt.recordFile);
    std::optional<Trace> trace = TraceOf(opt.trace);
    World world({.contentDir = ContentDir(opt), .headless = opt.headless, .seed = opt.seed});
    const int sceneIndex = SceneIndexOf(world, opt.scene);

    engine::setup::EngineOptions engineOptions;
    engineOptions.dataDir = opt.dataDir;
    engineOptions.input.emulateTouchFromMouse = opt.touch;
    engineOptions.render.gles = opt.gles;
    engineOptions.render.dpi = opt.dpi;
    if (opt.safeArea) {
        const auto& [l, t, r, b] = *opt.safeArea;
        engineOptions.render.safeArea = {l, t, r, b};
    }
    engineOptions.fullscreen = opt.fullscreen;
    engineOptions.windowWidth = opt.width;
    engineOptions.windowHeight = opt.height;
    const engine::setup::EngineParts parts = engine::setup::InstallEngine(world, engineOptions);
    engine::render::Renderer& renderer = parts.renderer;
    if (opt.adsFail) parts.ads.SetFailLoading(true);
    if (!opt.inputFile.empty()) parts.input.SetScript(engine::input::InputScript::Load(opt.inputFile));
    engine::input::InputScriptWriter recording;
    if (recordFile) parts.input.AddRecorder(recording);
    // Headless runs record outside addresses instead of opening a browser.
    engine::services::SystemUrlOpener systemOpener([&world](std::string_view l) { world.log().Line(l); });
    engine::services::RecordingUrlOpener recordingOpener;
    world.Provide<engine::services::UrlOpener>(opt.headless ? static_cast<engine::services::UrlOpener*>(&recordingOpener)
                                                            : &systemOpener);

    if (sceneIndex >= 0) world.scenes().LoadNow(sceneIndex);
    else world.scenes().LoadNow(opt.scene);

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
        // As the platform sends them: through the event pump (at once, headless).
        for (const auto& [at, what] : opt.appEvents)
            if (at == frame) parts.display.SendAppEvent(what);
        world.Step(dt);
        // Without vertical sync the frame rate is held to the target by sleeping.
        if (!opt.headless && !fixedStep && renderer.vSyncCount() == 0 && renderer.targetFrameRate() > 0) {
            const auto budget = std::chrono::duration<float>(1.0f / static_cast<float>(renderer.targetFrameRate()));
            const auto spent = Clock::now() - last;
            if (spent < budget) std::this_thread::sleep_for(budget - spent);
        }
        // In the background nothing is drawn, so no vertical sync paces the loop: it idles.
        if (!opt.headless && !fixedStep && world.appInBackground())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (trace) std::cout << trace->Line(world) << '\n';
        if (world.quitRequested()) break;
    }
    std::cout.flush();
    if (recordFile) {
        // Ends on a quit at the last frame, so that the replay stops where this run did.
        *recordFile << recording.Text(RecordHeader(opt, fixedDt, fixedStep), true);
        parts.input.RemoveRecorder(recording);
        if (!recordFile->flush()) throw std::runtime_error("--record: cannot write " + opt.recordFile);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    app::Options opt;
    try {
        opt = app::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const ArgumentError& e) {
        std::fprintf(stderr, "kinetic: %s (see --help)\n", e.what());
        return 2;
    }
    if (opt.help) {
        std::fputs(app::UsageText(), stdout);
        return 0;
    }
    try {
        return Run(opt);
    } catch (const ArgumentError& e) {
        std::fprintf(stderr, "kinetic: %s\n", e.what());
        return 2;
    } catch (const ContentError& e) {
        std::fprintf(stderr, "kinetic: bad content: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        // The window, the GL context, or anything else: one line, never an abort.
        std::fprintf(stderr, "kinetic: %s\n", e.what());
        return 1;
    } catch (...) {
        std::fputs("kinetic: stopped by an unknown error\n", stderr);
        return 1;
    }
}
