#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "common/Color.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Subsystem.h"
#include "engine/render/Display.h"
#include "engine/render/Matrix4x4.h"

namespace engine::core {
class World;
}

namespace engine::render {

class Camera;
class MeshRenderer;
class Light;
class LineRenderer;
class TrailRenderer;
class SpriteRenderer;
class ParticleSystem;
class PostProcessVolume;
class RenderSettings;

// The rendering subsystem. Draws into the Display's window and GL 3.3 core context
// (the input subsystem owns the event pump). Install it first among the drawing
// subsystems: world.AddSubsystem<Renderer>(world, settings); without a Display in the
// world it installs one with these settings, which throws RendererError when there is
// no display or no GL 3.3.
//
// Each frame, in OnRender: particles and trails advance, every enabled camera draws
// (lowest depth first) into an offscreen picture, post-processing (motion blur) and the
// screen tint are applied and the result is left in the default framebuffer, where
// subsystems installed later (the UI) draw their overlay in their own OnRender. In
// OnFrameEnd a requested screenshot is read back and the buffers are swapped.
class Renderer : public core::Subsystem {
public:
    Renderer(core::World& world, RendererSettings settings = {});
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool headless() const;

    // Drawable size in pixels (0 when headless).
    int width() const;
    int height() const;

    // ---- quality and frame pacing ----
    // Level N is entry N of content/project.json "quality.levels", counting from 1
    // (1 low, 2 medium, 3 high); levels outside the list are clamped to it. A preset sets
    // the resolution scale of the 3D picture, sun shadows and multisampling.
    void SetQualityLevel(int level);
    int qualityLevel() const;
    const core::QualityPreset& quality() const;
    // 0: no vertical sync; 1: wait for every vertical blank.
    void SetVSync(int vSyncCount);
    int vSyncCount() const;
    // Frames per second the app's loop aims for when vSyncCount is 0; -1: as fast as it can.
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    int targetFrameRate() const { return targetFrameRate_; }

    // ---- effects ----
    // A full-screen colour blended over the 3D picture (alpha 0: none).
    void SetScreenTint(common::Color c) { tint_ = c; }
    common::Color screenTint() const { return tint_; }

    // ---- output ----
    // Writes the finished frame (UI included) as a PNG at the end of the current frame.
    void RequestScreenshot(std::filesystem::path file);

    // The main camera and its view-projection (GL clip space), for drawing through it.
    Camera* mainCamera() const;
    std::optional<Matrix4x4> mainViewProjection() const;

    // What the last frame cost on our side.
    struct FrameStats {
        int drawCalls = 0;
        int instances = 0;        // mesh instances drawn
        int dynamicVertices = 0;  // lines, trails, sprites and particles
        // CPU time of our own work: world matrices, culling, sorting and batching,
        // effects, camera-facing geometry.
        double prepareMilliseconds = 0;
        // CPU time of the calling thread in OnRender: our work plus the GL driver's.
        double cpuMilliseconds = 0;
        // Wall time of OnRender (includes waiting for the GPU).
        double wallMilliseconds = 0;
    };
    const FrameStats& lastFrame() const { return stats_; }

    // Called by render components as they are enabled (on) and disabled.
    void Track(Camera& c, bool on);
    void Track(MeshRenderer& c, bool on);
    void Track(Light& c, bool on);
    void Track(LineRenderer& c, bool on);
    void Track(TrailRenderer& c, bool on);
    void Track(SpriteRenderer& c, bool on);
    void Track(ParticleSystem& c, bool on);
    void Track(PostProcessVolume& c, bool on);
    void Track(RenderSettings& c, bool on);

    void OnRender(core::World& world) override;
    void OnFrameEnd(core::World& world) override;
    void OnSceneLoaded(core::World& world) override;
    // Going into the background every GL object is released (the display then lets its
    // context go); the first frame with a new context rebuilds them and uploads the
    // scene again. Low memory drops the uploads the last frame did not draw.
    void OnAppLifecycle(core::World& world, core::AppLifecycle what) override;

    struct Impl;

private:
    core::World& world_;
    std::unique_ptr<Impl> impl_;
    int targetFrameRate_ = -1;
    common::Color tint_ = common::Color::clear();
    FrameStats stats_;
};

}  // namespace engine::render
