#pragma once
// The renderer's state behind Renderer's pimpl; private to engine/render (GL inside).
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/render/DynamicGeometry.h"
#include "engine/render/GlPrivate.h"
#include "engine/render/Matrix4x4.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/WindowPrivate.h"

namespace engine::render {

class Material;
struct SkyMaterial;
struct SceneLook;

struct GpuMesh {
    std::weak_ptr<Mesh> source;
    std::uint32_t version = 0;
    GlVertexArray vao;
    GlBuffer vertices, indices;
    GLsizei indexCount = 0;
    std::uint64_t usedFrame = 0;  // the renderer's frame counter when it was last drawn
};

struct GpuTexture {
    std::weak_ptr<Texture> source;
    GlTexture texture;
    TextureWrapMode wrap = TextureWrapMode::Repeat;
    FilterMode filter = FilterMode::Trilinear;
    std::uint64_t usedFrame = 0;
};

// Per-instance data of the mesh shader (attributes 3..9).
struct InstanceData {
    float model[16];
    float color[4];
    float uvTransform[4];
    float emission[4];  // w: receives shadows
};

// One draw of many instances of a mesh with the same surface.
struct MeshBatch {
    GpuMesh* mesh;
    GLuint texture;
    bool lit;
    bool transparent;
    int firstInstance;
    int instanceCount;
};

// A run of dynamic triangles with the same texture and blending.
struct DynamicRun {
    GLuint texture;
    bool additive;
    int firstIndex;
    int indexCount;
};

// The offscreen picture: multisampled buffers (when MSAA is on) resolved into textures
// that post-processing reads.
struct RenderTarget {
    int width = 0, height = 0, samples = 0;
    GlFramebuffer msaaFbo;
    GlRenderbuffer msaaColor, msaaDepth;
    GlFramebuffer fbo;
    GlTexture color, depth;
};

struct ShadowMap {
    int size = 0;
    GlFramebuffer fbo;
    GlTexture depth;
    Matrix4x4 viewProj;
    bool active = false;
    float strength = 1;
};

// Everything GL; exists only with a window.
struct Gpu {
    GlProgram mesh, depth, sprite, sky, post;
    GlVertexArray emptyVao;  // for the full-screen triangle
    GlBuffer instanceBuffer;
    GlVertexArray dynamicVao;
    GlBuffer dynamicVertices, dynamicIndices;
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    std::unordered_map<std::uint64_t, GpuTexture> textures;
    RenderTarget target;
    ShadowMap shadow;
    std::shared_ptr<Texture> white;
    int maxSamples = 0;
    int drawCalls = 0;
    bool glErrorLogged = false;

    // scratch, kept to avoid allocations each frame
    struct SortItem {
        std::tuple<bool, std::uint64_t, std::uint64_t, bool> key;  // transparent, mesh, texture, lit
        std::uint32_t index;
        MeshRenderer* renderer;
    };
    std::vector<SortItem> sortItems;
    std::vector<Matrix4x4> models;  // world matrix of each tracked mesh renderer, this frame
    std::vector<InstanceData> unsorted;
    std::vector<InstanceData> instances;
    std::vector<MeshBatch> batches;
    DynamicGeometry dynamic;
    std::vector<DynamicRun> runs;
};

// CPU time of the calling thread (not wall time: a busy machine does not inflate it).
inline double ThreadCpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Adds the CPU time of a block of our own work to a frame's total.
class PrepareTimer {
public:
    explicit PrepareTimer(double& total) : total_(total), start_(ThreadCpuMilliseconds()) {}
    ~PrepareTimer() { total_ += ThreadCpuMilliseconds() - start_; }

private:
    double& total_;
    double start_;
};

struct Renderer::Impl {
    Impl(core::World& world, const RendererSettings& settings);

    core::World& world;
    Display& display;
    Window* window;  // the display's; null when headless
    std::unique_ptr<Gpu> gpu;
    int width = 0, height = 0;
    int qualityLevel = 0;
    core::QualityPreset preset;
    int vSyncCount = 1;

    std::vector<Camera*> cameras;
    std::vector<MeshRenderer*> meshRenderers;
    std::vector<Light*> lights;
    std::vector<LineRenderer*> lines;
    std::vector<TrailRenderer*> trails;
    std::vector<SpriteRenderer*> sprites;
    std::vector<ParticleSystem*> particleSystems;
    std::vector<PostProcessVolume*> volumes;
    std::vector<RenderSettings*> renderSettings;

    std::optional<std::filesystem::path> screenshot;
    std::optional<Matrix4x4> previousViewProj;
    std::shared_ptr<SkyMaterial> defaultSky;
    std::shared_ptr<Material> defaultMesh, defaultSprite, defaultParticle;
    std::uint64_t frame = 0;
    common::Color tint = common::Color::clear();
    int statInstances = 0, statDynamicVertices = 0;
    double prepareMilliseconds = 0;  // summed by PrepareTimer over a frame

    Camera* MainCamera() const;
    void InitGpu();
    void DrawFrame(FrameStats& stats);
    void WriteScreenshot(const std::filesystem::path& file);

    // ---- drawing steps (RendererDraw.cpp) ----
    GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh);
    const Material& MaterialOf(const MeshRenderer& renderer) const;
    GLuint Bind(const std::shared_ptr<Texture>& texture);
    void EnsureTarget(int w, int h);
    void CollectMeshes(const Matrix4x4& viewProj, core::LayerMask mask, bool shadowCasters);
    void DrawMeshBatches(const GlProgram& program, bool transparent);
    void DrawShadowMap(const Camera& main);
    SceneLook Look() const;
    void DrawCamera(const Camera& camera, const Matrix4x4& viewProj, const SceneLook& look);
    void BuildDynamic(const Camera& camera, core::LayerMask mask);
    void AddRun(const Material& material, const std::shared_ptr<Texture>& texture, int firstIndex);
    void DrawSky(const Matrix4x4& viewProj, const SceneLook& look);
    void DrawPost(const Camera* main);
    void SweepCaches();
    // Low memory: drops the uploads of meshes and textures the last frame did not draw
    // (they upload again when next drawn); says how many went.
    std::pair<int, int> DropUnused();
    void UploadScene();
};

}  // namespace engine::render
