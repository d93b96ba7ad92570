/*
 * Keeps the lists of enabled render components, runs each frame from them and manages the lifetime
 * of the GL objects. Components enter and leave the lists through Track(). OnRender() advances the
 * effects and has Impl draw; OnFrameEnd() then saves a requested screenshot and swaps, so overlays
 * drawn in between are part of both. An empty impl_->gpu means there are no GL objects, either
 * because there is no window or because the app went to the background, and OnRender() rebuilds
 * them once the surface is back.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace engine::render {

namespace {

// Adding a listed component or removing an absent one changes nothing, so repeated Track() calls
// are harmless. Erasing keeps the others in order, which MainCamera() relies on for its first
// match.
template <class T>
void Toggle(std::vector<T*>& list, T* c, bool on) {
    auto it = std::find(list.begin(), list.end(), c);
    if (on && it == list.end()) list.push_back(c);
    if (!on && it != list.end()) list.erase(it);
}

}  // namespace

namespace {
// An existing Display is used as it is; the settings count for it only when one has to be created
// here.
Display& DisplayOf(core::World& w, const RendererSettings& s) {
    if (Display* d = w.Get<Display>()) return *d;
    return w.AddSubsystem<Display>(w, s);
}
}  // namespace

// The window comes from display, and members initialise in declaration order, so Impl must declare
// display before window. Without a window gpu stays empty, which is the headless state.
Renderer::Impl::Impl(core::World& w, const RendererSettings& s)
    : world(w), display(DisplayOf(w, s)), window(display.window()), vSyncCount(s.vSyncCount) {
    if (!window) return;
    window->SetSwapInterval(vSyncCount);
    InitGpu();
}

// The tag outranks list order: an enabled camera tagged "MainCamera" wins even behind untagged
// ones. Otherwise the first enabled camera serves, and null means there is none.
Camera* Renderer::Impl::MainCamera() const {
    for (Camera* c : cameras)
        if (c->enabled() && c->CompareTag("MainCamera")) return c;
    for (Camera* c : cameras)
        if (c->enabled()) return c;
    return nullptr;
}

Renderer::Renderer(core::World& world, RendererSettings settings)
    : world_(world), impl_(std::make_unique<Impl>(world, settings)) {
    // A negative level asks for the project's default; 0 counts as a real request and is clamped
    // to 1.
    SetQualityLevel(settings.qualityLevel >= 0 ? settings.qualityLevel : world.project().defaultQuality);
    if (impl_->window) impl_->window->DrawableSize(impl_->width, impl_->height);
    // Components enabled before the renderer was installed.
    for (const auto& obj : world.objects())
        for (const auto& comp : obj->components()) {
            // These components found no renderer when they were enabled, so they are picked up
            // here. A new tracked type needs a line in this list as well as a Track() overload, or
            // components enabled earlier are missed until they are enabled again.
            core::Component* c = comp.get();
            if (!c->isActiveAndEnabled()) continue;
            if (auto* x = dynamic_cast<Camera*>(c)) Track(*x, true);
            if (auto* x = dynamic_cast<MeshRenderer*>(c)) Track(*x, true);
            if (auto* x = dynamic_cast<Light*>(c)) Track(*x, true);
            if (auto* x = dynamic_cast<LineRenderer*>(c)) Track(*x, true);
            if (auto* x = dynamic_cast<TrailRenderer*>(c)) Track(*x, true);
            if (auto* x = dynamic_cast<SpriteRenderer*>(c)) Track(*x, true);
            if (auto* x = dynamic_cast<ParticleSystem*>(c)) Track(*x, true);
            if (auto* x = dynamic_cast<PostProcessVolume*>(c)) Track(*x, true);
            if (auto* x = dynamic_cast<RenderSettings*>(c)) Track(*x, true);
        }
}

Renderer::~Renderer() {
    // GL objects go before the context that owns them.
    impl_->gpu.reset();
}

bool Renderer::headless() const { return !impl_->window; }
int Renderer::width() const { return impl_->width; }
int Renderer::height() const { return impl_->height; }

// The empty list is handled first because std::clamp needs its lower bound no higher than its
// upper one. With three presets, level 5 becomes 3 and reads index 2, while level 0 becomes 1 and
// reads index 0.
void Renderer::SetQualityLevel(int level) {
    const auto& presets = world_.project().quality;
    if (presets.empty()) {
        impl_->qualityLevel = 1;
        impl_->preset = core::QualityPreset{"Default", 1.0f, false, 0};
        return;
    }
    impl_->qualityLevel = std::clamp(level, 1, static_cast<int>(presets.size()));
    impl_->preset = presets[static_cast<size_t>(impl_->qualityLevel - 1)];
}
int Renderer::qualityLevel() const { return impl_->qualityLevel; }
const core::QualityPreset& Renderer::quality() const { return impl_->preset; }

// Negative counts become 0. The value is remembered without a window too, so vSyncCount() still
// reports it.
void Renderer::SetVSync(int count) {
    impl_->vSyncCount = std::max(0, count);
    if (impl_->window) impl_->window->SetSwapInterval(impl_->vSyncCount);
}
int Renderer::vSyncCount() const { return impl_->vSyncCount; }

// Holds one pending request: a second one before the frame ends replaces the first.
void Renderer::RequestScreenshot(std::filesystem::path file) { impl_->screenshot = std::move(file); }

Camera* Renderer::mainCamera() const { return impl_->MainCamera(); }

std::optional<Matrix4x4> Renderer::mainViewProjection() const {
    if (const Camera* c = impl_->MainCamera()) return c->viewProjectionMatrix();
    return std::nullopt;
}

void Renderer::Track(Camera& c, bool on) { Toggle(impl_->cameras, &c, on); }
void Renderer::Track(MeshRenderer& c, bool on) { Toggle(impl_->meshRenderers, &c, on); }
void Renderer::Track(Light& c, bool on) { Toggle(impl_->lights, &c, on); }
void Renderer::Track(LineRenderer& c, bool on) { Toggle(impl_->lines, &c, on); }
void Renderer::Track(TrailRenderer& c, bool on) { Toggle(impl_->trails, &c, on); }
void Renderer::Track(SpriteRenderer& c, bool on) { Toggle(impl_->sprites, &c, on); }
void Renderer::Track(ParticleSystem& c, bool on) { Toggle(impl_->particleSystems, &c, on); }
void Renderer::Track(PostProcessVolume& c, bool on) { Toggle(impl_->volumes, &c, on); }
void Renderer::Track(RenderSettings& c, bool on) { Toggle(impl_->renderSettings, &c, on); }

void Renderer::OnRender(core::World& world) {
    if (!impl_->window) return;
    if (!impl_->gpu) {
        // Back from the background: a new context, empty.
        if (!impl_->display.surfaceReady()) return;
        impl_->InitGpu();
        impl_->UploadScene();
        world.log().Line("renderer: GL objects rebuilt");
    }
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuMilliseconds();
    impl_->window->DrawableSize(impl_->width, impl_->height);
    // Cleared before the size check, so a frame skipped there reports zeros and not the previous
    // frame's costs.
    stats_ = {};
    // Minimised, or a phone's surface taken away while in the background.
    if (impl_->width <= 0 || impl_->height <= 0 || !impl_->display.surfaceReady()) return;

    // Effects advance with game time (they slow down with it) while there is a picture.
    {
        // The block ends the timer before the statistics are gathered below. With a deltaTime of 0
        // particles stand still, as Simulate() loops only while time remains.
        PrepareTimer timer(impl_->prepareMilliseconds);
        const float dt = world.time().deltaTime;
        for (ParticleSystem* ps : impl_->particleSystems) ps->Simulate(dt);
        for (TrailRenderer* tr : impl_->trails) tr->Record(world.time().time);
    }

    impl_->tint = tint_;
    impl_->DrawFrame(stats_);
    // Reads the total and zeroes it in one go, so the next frame starts counting from nothing.
    stats_.prepareMilliseconds = std::exchange(impl_->prepareMilliseconds, 0.0);
    stats_.cpuMilliseconds = ThreadCpuMilliseconds() - cpuStart;
    stats_.wallMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void Renderer::OnFrameEnd(core::World&) {
    // A request that cannot be met is logged and dropped, so it does not fire on some later frame.
    if (!impl_->gpu) {
        if (impl_->screenshot)
            impl_->world.log().Line(std::string("screenshot: ") +
                                    (impl_->window ? "nothing drawn in the background; " : "no window (headless); ") +
                                    impl_->screenshot->string() + " not written");
        impl_->screenshot.reset();
        return;
    }
    // Must come before the swap, after which the back buffer's contents are undefined.
    if (impl_->screenshot) {
        impl_->WriteScreenshot(*impl_->screenshot);
        impl_->screenshot.reset();
    }
    if (impl_->display.surfaceReady()) impl_->window->Swap();
}

void Renderer::OnSceneLoaded(core::World&) {
    // A new scene is a cut, not a camera move: no blur across it.
    impl_->previousViewProj.reset();
    // Without GL objects the upload is left to OnRender(), which uploads the scene when it
    // rebuilds them.
    if (impl_->gpu) impl_->UploadScene();
}

void Renderer::OnAppLifecycle(core::World& world, core::AppLifecycle what) {
    if (!impl_->gpu) return;
    switch (what) {
        case core::AppLifecycle::EnterBackground:
            // The context is still current here: the objects go with it.
            impl_->gpu.reset();
            impl_->previousViewProj.reset();  // no blur across the gap
            world.log().Line("renderer: GL objects released");
            break;
        case core::AppLifecycle::LowMemory: {
            const auto [meshes, textures] = impl_->DropUnused();
            world.log().Line("renderer: low memory: dropped what the last frame did not draw (meshes " +
                             std::to_string(meshes) + ", textures " + std::to_string(textures) + ")");
            break;
        }
        // Nothing to do yet: the rebuild waits in OnRender() until the display's surface is ready.
        case core::AppLifecycle::EnterForeground: break;
    }
}

// Reads the back buffer of the default framebuffer, turns it into top-down RGB and writes a PNG.
// Failures are only logged.
void Renderer::Impl::WriteScreenshot(const std::filesystem::path& file) {
    const int w = width, h = height;
    if (w <= 0 || h <= 0) {
        world.log().Line("screenshot: no picture to write to " + file.string());
        return;
    }
    // RGBA: the one read format OpenGL ES guarantees.
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // Packs rows without padding, as the buffer size assumes. Under an alignment of 8, a row 3
    // pixels wide would take 16 bytes instead of 12 and the read would overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows run bottom-up; PNG's top-down. The alpha channel is dropped.
    const size_t row = static_cast<size_t>(w) * 3;
    std::vector<unsigned char> flipped(row * static_cast<size_t>(h));
    // At height 1080, output row 0 comes from GL row 1079. Pixels are 4 bytes apart in the source
    // and 3 in the target, so pixel 2 of a row copies bytes 8 to 10 into 6 to 8.
    for (size_t y = 0; y < static_cast<size_t>(h); ++y)
        for (size_t x = 0; x < static_cast<size_t>(w); ++x)
            std::memcpy(&flipped[y * row + x * 3], &pixels[((static_cast<size_t>(h) - 1 - y) * static_cast<size_t>(w) + x) * 4], 3);
    if (file.has_parent_path()) {
        std::error_code ec;
        // The error code keeps this from throwing; a folder that could not be made shows up as the
        // failed write below.
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    if (!stbi_write_png(file.string().c_str(), w, h, 3, flipped.data(), static_cast<int>(row)))
        world.log().Line("screenshot: cannot write " + file.string());
    else
        world.log().Line("screenshot: wrote " + file.string() + " (" + std::to_string(w) + "x" + std::to_string(h) + ")");
}

}  // namespace engine::render
