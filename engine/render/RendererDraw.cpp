// The frame: shadow map, cameras (sky, meshes, dynamic geometry), post-processing.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <optional>

#include "common/Mathf.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/SkyMaterial.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace engine::render {

using common::Color;
using common::Vec3;

namespace {

// Builds the matrix from the innermost transform outwards: each step up the recursion puts the
// parent's matrix on the left, so a point is scaled, rotated and moved locally first and by the
// root last. The cost grows with the depth of the hierarchy, which is why DrawFrame stores the
// results in gpu->models and the passes read them from there.
Matrix4x4 LocalToWorld(const core::Transform& t) {
    const Matrix4x4 m = Matrix4x4::TRS(t.localPosition(), t.localRotation(), t.localScale());
    return t.parent() ? LocalToWorld(*t.parent()) * m : m;
}

// The six planes of a view-projection (inside: dot(n, p) + d >= 0).
struct Frustum {
    // One plane per row as (nx, ny, nz, d). Pairs share a matrix row: 0 and 1 bound x, 2 and 3
    // bound y, 4 and 5 bound z.
    float p[6][4];
    explicit Frustum(const Matrix4x4& vp) {
        for (int i = 0; i < 6; ++i) {
            const int row = i / 2;
            const float sign = i % 2 ? -1.0f : 1.0f;
            // A clip-space point is inside when -w <= x <= w, and likewise for y and z, so each
            // plane is the w row plus or minus an axis row. For i = 3 this gives row = 1 and sign
            // = -1, that is w - y >= 0, the upper bound of y.
            for (int c = 0; c < 4; ++c) p[i][c] = vp.at(3, c) + sign * vp.at(row, c);
            const float len = std::sqrt(p[i][0] * p[i][0] + p[i][1] * p[i][1] + p[i][2] * p[i][2]);
            // With a unit normal the plane equation gives a true distance, which Sphere compares
            // with a radius in world units. The fallback to 1 avoids dividing by zero for a plane
            // without a direction.
            for (float& v : p[i]) v /= len > 0 ? len : 1;
        }
    }
    // Rejects a sphere once it lies wholly behind one plane. The test is conservative: a sphere
    // near a corner of the frustum can be outside and still pass, which costs a needless draw but
    // never loses a visible object.
    bool Sphere(Vec3 c, float r) const {
        for (const auto& q : p)
            if (q[0] * c.x + q[1] * c.y + q[2] * c.z + q[3] < -r) return false;
        return true;
    }
};

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Color LerpColor(Color a, Color b, float t) {
    return {common::Lerp(a.r, b.r, t), common::Lerp(a.g, b.g, t), common::Lerp(a.b, b.b, t), common::Lerp(a.a, b.a, t)};
}

void SetMatrix(GLint loc, const Matrix4x4& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, m.m); }
void SetVec3(GLint loc, Vec3 v) { glUniform3f(loc, v.x, v.y, v.z); }
void SetRgb(GLint loc, Color c, float scale = 1) { glUniform3f(loc, c.r * scale, c.g * scale, c.b * scale); }

// Works on whatever texture is bound to GL_TEXTURE_2D on the active unit, so the caller binds
// first. A filter that is neither Point nor Bilinear samples between mip levels and needs the full
// mip chain that Bind generates.
void TextureParams(TextureWrapMode wrap, FilterMode filter) {
    const GLint w = wrap == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    filter == FilterMode::Point      ? GL_NEAREST
                    : filter == FilterMode::Bilinear ? GL_LINEAR
                                                     : GL_LINEAR_MIPMAP_LINEAR);
}

// Allocates storage without contents (null pixels) and a single level, so the filter passed in
// must not be a mipmap one. The new texture is still bound on return, and DrawShadowMap relies on
// that to set its compare parameters.
GlTexture MakeTexture(GLenum internal, GLenum format, GLenum type, int w, int h, GLint filter) {
    GlTexture t = GlTexture::Create();
    glBindTexture(GL_TEXTURE_2D, t.id());
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

}  // namespace

// The scene's sky, sun, ambient light and fog as the shaders take them.
struct SceneLook {
    // Borrowed pointers into the scene's assets and components, so a SceneLook is meant to live no
    // longer than the frame it was made for. Look always fills sky, while sun stays null in a
    // scene without lights.
    const SkyMaterial* sky = nullptr;
    const Light* sun = nullptr;
    Color ambientTop, ambientHorizon, ambientGround;  // scaled by the ambient intensity
    // 0 means no fog, 1 linear, 2 exponential, and 3 stands for the remaining mode; Look picks the
    // number and DrawCamera hands it to the mesh shader.
    int fogMode = 0;  // as the mesh shader numbers them
    Color fogColor;
    // x is the density, y the start distance and z the end distance.
    Vec3 fogParams;
    Vec3 lightDir{0, -1, 0};
    // Black by default, so that without a sun the direct light adds nothing and lightDir has no
    // effect on the meshes.
    Color lightColor{0, 0, 0, 1};  // colour x intensity
};

namespace {

Color Scaled(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a}; }

}  // namespace

void Renderer::Impl::InitGpu() {
    gpu = std::make_unique<Gpu>();
    Gpu& g = *gpu;
    // The mesh and depth programs share one vertex shader, so the same vertex arrays and instance
    // attributes serve both the colour pass and the shadow pass.
    g.mesh = BuildProgram("mesh", "mesh.vert", "mesh.frag");
    g.depth = BuildProgram("depth", "mesh.vert", "depth.frag");
    g.sprite = BuildProgram("sprite", "sprite.vert", "sprite.frag");
    g.sky = BuildProgram("sky", "fullscreen.vert", "sky.frag");
    g.post = BuildProgram("post", "fullscreen.vert", "post.frag");
    // Has no attributes. A core profile context refuses to draw without a bound vertex array, so
    // the full-screen passes bind this one and draw three vertices without any vertex buffer.
    g.emptyVao = GlVertexArray::Create();
    g.instanceBuffer = GlBuffer::Create();

    g.dynamicVao = GlVertexArray::Create();
    g.dynamicVertices = GlBuffer::Create();
    g.dynamicIndices = GlBuffer::Create();
    glBindVertexArray(g.dynamicVao.id());
    glBindBuffer(GL_ARRAY_BUFFER, g.dynamicVertices.id());
    // The element buffer binding is stored in the vertex array bound at that moment, so binding
    // dynamicVao later also selects these indices. The array buffer is captured separately, by
    // each glVertexAttribPointer call below.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.dynamicIndices.id());
    using V = DynamicGeometry::Vertex;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, position)));
    glEnableVertexAttribArray(1);
    // Four bytes per colour, normalised: the shader sees 255 as 1.0.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V), reinterpret_cast<void*>(offsetof(V, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, uv)));
    // Unbinding keeps later element buffer bindings from changing dynamicVao by accident.
    glBindVertexArray(0);

    glGetIntegerv(GL_MAX_SAMPLES, &g.maxSamples);
    g.white = Texture::Builtin("white");
    defaultSky = SkyMaterial::Builtin("day");
    defaultMesh = Material::Builtin("default");
    defaultSprite = Material::Builtin("Sprites/Default");
    defaultParticle = Material::Builtin("particle");
}

// Returns the cached GPU copy and refills its buffers when the mesh version has changed.
// CollectMeshes stores the returned pointer in its batches, so cache entries must not be removed
// between collecting and drawing; the sweep in DrawFrame runs after the last draw for that reason.
GpuMesh* Renderer::Impl::Upload(const std::shared_ptr<Mesh>& mesh) {
    GpuMesh& gm = gpu->meshes[mesh->id()];
    // Stamped on cache hits too, because DropUnused judges an entry by this number.
    gm.usedFrame = frame;
    if (gm.vao && gm.version == mesh->version()) return &gm;
    if (!gm.vao) {
        gm.vao = GlVertexArray::Create();
        gm.vertices = GlBuffer::Create();
        gm.indices = GlBuffer::Create();
    }
    gm.source = mesh;
    gm.version = mesh->version();
    const auto& v = mesh->vertices();
    // Interleaved as 3 floats position, 3 normal and 2 texture coordinates: 8 floats or 32 bytes
    // per vertex, matching the offsets 0, 12 and 24 given below. Starting from zero means a mesh
    // with fewer normals or coordinates than vertices gets zeros for the rest.
    std::vector<float> data(v.size() * 8, 0.0f);
    for (size_t i = 0; i < v.size(); ++i) {
        float* d = &data[i * 8];
        d[0] = v[i].x, d[1] = v[i].y, d[2] = v[i].z;
        if (i < mesh->normals().size()) d[3] = mesh->normals()[i].x, d[4] = mesh->normals()[i].y, d[5] = mesh->normals()[i].z;
        if (i < mesh->uv().size()) d[6] = mesh->uv()[i].x, d[7] = mesh->uv()[i].y;
    }
    std::vector<std::uint32_t> idx;
    idx.reserve(mesh->triangles().size());
    for (std::uint32_t t : mesh->triangles())
        if (t < v.size()) idx.push_back(t);
    // Integer division cuts the list to whole triangles: 8 indices become 8 / 3 * 3 = 6.
    idx.resize(idx.size() / 3 * 3);
    glBindVertexArray(gm.vao.id());
    glBindBuffer(GL_ARRAY_BUFFER, gm.vertices.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm.indices.id());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
    // Attributes 3 to 6 carry the model matrix columns, 7 the colour, 8 the texture transform and
    // 9 the emission. The divisor of 1 makes them advance per instance and not per vertex. Their
    // pointers are set in DrawMeshBatches, since the offset depends on the batch.
    for (GLuint a = 3; a <= 9; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    gm.indexCount = static_cast<GLsizei>(idx.size());
    return &gm;
}

// Returns the GL name for a texture, uploading it on first use, and falls back to the white
// texture for null. On a plain cache hit nothing is bound, so callers bind the returned name
// themselves. When it does upload or change parameters, it replaces the binding of the active
// texture unit.
GLuint Renderer::Impl::Bind(const std::shared_ptr<Texture>& tex) {
    const std::shared_ptr<Texture>& t = tex ? tex : gpu->white;
    GpuTexture& gt = gpu->textures[t->id()];
    gt.usedFrame = frame;
    if (!gt.texture) {
        gt.source = t;
        gt.texture = GlTexture::Create();
        glBindTexture(GL_TEXTURE_2D, gt.texture.id());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t->pixels().data());
        // Built whatever the current filter is, because the filter may later switch to one that
        // reads mip levels, and the branch below changes parameters without sending pixels again.
        glGenerateMipmap(GL_TEXTURE_2D);
        gt.wrap = t->wrapMode;
        gt.filter = t->filterMode;
        TextureParams(gt.wrap, gt.filter);
    } else if (gt.wrap != t->wrapMode || gt.filter != t->filterMode) {
        glBindTexture(GL_TEXTURE_2D, gt.texture.id());
        gt.wrap = t->wrapMode;
        gt.filter = t->filterMode;
        TextureParams(gt.wrap, gt.filter);
    }
    return gt.texture.id();
}

void Renderer::Impl::UploadScene() {
    // Everything the scene shows from its first frame goes to the GPU now, while the
    // load is under way, instead of stalling that frame: meshes, and textures with their
    // mip chains. What appears later (spawned objects) still uploads as it is first drawn.
    for (const MeshRenderer* mr : meshRenderers) {
        if (mr->sharedMesh) Upload(mr->sharedMesh.shared());
        Bind(MaterialOf(*mr).mainTexture.shared());
    }
    // Must choose the same fallback materials as BuildDynamic does; otherwise the texture uploaded
    // here would not be the one the first frame asks for.
    auto textureOf = [](const core::AssetRef<Material>& m, const std::shared_ptr<Material>& fallback) {
        return (m ? m.shared() : fallback)->mainTexture.shared();
    };
    for (const LineRenderer* lr : lines) Bind(textureOf(lr->material, defaultSprite));
    for (const TrailRenderer* tr : trails) Bind(textureOf(tr->material, defaultSprite));
    for (const ParticleSystem* ps : particleSystems) Bind(textureOf(ps->material, defaultParticle));
    for (const SpriteRenderer* sr : sprites)
        Bind(sr->sprite ? sr->sprite.shared() : textureOf(sr->material, defaultSprite));
    glBindTexture(GL_TEXTURE_2D, 0);
    // Hand the uploads to the driver now rather than with the first frame's draws.
    glFlush();
}

// Removes entries whose mesh or texture no longer exists on the CPU side. The cache holds its
// sources weakly, so it does not keep assets alive itself. DrawFrame calls this every 300 frames.
void Renderer::Impl::SweepCaches() {
    std::erase_if(gpu->meshes, [](const auto& e) { return e.second.source.expired(); });
    std::erase_if(gpu->textures, [](const auto& e) { return e.second.source.expired(); });
}

std::pair<int, int> Renderer::Impl::DropUnused() {
    // `frame` has moved on past the last drawn frame; uploads made since (a scene load) stay.
    auto unused = [this](const auto& e) { return e.second.source.expired() || e.second.usedFrame + 1 < frame; };
    const auto meshes = std::erase_if(gpu->meshes, unused);
    const auto textures = std::erase_if(gpu->textures, unused);
    return {static_cast<int>(meshes), static_cast<int>(textures)};
}

void Renderer::Impl::EnsureTarget(int w, int h) {
    RenderTarget& t = gpu->target;
    // The scene is drawn at the scaled size and DrawPost stretches it to the window: 1280x720 at a
    // scale of 0.5 gives a 640x360 target. The lower limit of 1 on each side keeps the textures
    // valid for a tiny window.
    const float scale = std::clamp(preset.resolutionScale, 0.1f, 2.0f);
    const int tw = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * scale)));
    const int th = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * scale)));
    int samples = std::min(preset.msaa, gpu->maxSamples);
    // One sample is no multisampling, so 0 and 1 are treated alike. Zero also tells DrawCamera and
    // DrawPost to use the plain framebuffer.
    if (samples < 2) samples = 0;
    if (t.fbo && t.width == tw && t.height == th && t.samples == samples) return;
    t = RenderTarget{};
    t.width = tw;
    t.height = th;
    t.samples = samples;
    t.color = MakeTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, tw, th, GL_LINEAR);
    // Depth is a texture and not a renderbuffer because the post shader samples it. Its format
    // equals that of the multisampled depth buffer below, which a depth blit between the two
    // requires.
    t.depth = MakeTexture(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, tw, th, GL_NEAREST);
    t.fbo = GlFramebuffer::Create();
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo.id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color.id(), 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.depth.id(), 0);
    // The multisampled image lives in renderbuffers that shaders do not sample. Cameras draw into
    // it, and DrawPost resolves it into the textures above before reading them.
    if (samples) {
        t.msaaFbo = GlFramebuffer::Create();
        t.msaaColor = GlRenderbuffer::Create();
        t.msaaDepth = GlRenderbuffer::Create();
        glBindRenderbuffer(GL_RENDERBUFFER, t.msaaColor.id());
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, tw, th);
        glBindRenderbuffer(GL_RENDERBUFFER, t.msaaDepth.id());
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, tw, th);
        glBindFramebuffer(GL_FRAMEBUFFER, t.msaaFbo.id());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.msaaColor.id());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.msaaDepth.id());
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            world.log().Line("renderer: multisampling x" + std::to_string(samples) + " is not available; drawing without");
            t.msaaFbo.Reset();
            t.samples = 0;
        }
    }
}

const Material& Renderer::Impl::MaterialOf(const MeshRenderer& mr) const {
    return mr.sharedMaterial ? *mr.sharedMaterial.get() : *defaultMesh;
}

// Turns the visible renderers into sorted instances and batches for one view. The lists in gpu are
// shared and overwritten by each call, so DrawMeshBatches must run before the next collection.
// Relies on gpu->models having been filled by DrawFrame in the order of meshRenderers.
void Renderer::Impl::CollectMeshes(const Matrix4x4& viewProj, core::LayerMask mask, bool shadowCasters) {
    std::vector<Gpu::SortItem>& items = gpu->sortItems;
    std::vector<InstanceData>& unsorted = gpu->unsorted;
    // Held in an optional so that the timing can end before the instance buffer is uploaded, while
    // culling, sorting and batching are counted.
    std::optional<PrepareTimer> timer(prepareMilliseconds);
    items.clear();
    unsorted.clear();
    const Frustum frustum(viewProj);
    for (size_t r = 0; r < meshRenderers.size(); ++r) {
        MeshRenderer* mr = meshRenderers[r];
        const Mesh* mesh = mr->sharedMesh.get();
        if (!mesh || mesh->triangles().empty() || !mask.Contains(mr->gameObject().layer())) continue;
        if (shadowCasters && !mr->castShadows) continue;
        const Material& mat = MaterialOf(*mr);
        // A renderer's own colour can make an opaque material transparent. The limit just below 1
        // keeps tiny rounding errors in alpha from moving an object into the blended pass.
        const bool transparent = mat.isTransparent() || mr->color.a < 0.999f;
        if (shadowCasters && transparent) continue;
        const Matrix4x4& m = gpu->models[r];
        // Culling uses a sphere around the mesh bounds. Its radius is half the box diagonal times
        // the longest matrix column, so it still encloses the mesh under uneven scale: a unit cube
        // scaled by (1, 3, 2) gets about 0.866 * 3 = 2.6.
        const Vec3 lc = (mesh->boundsMin() + mesh->boundsMax()) * 0.5f;
        const float scale = std::sqrt(std::max({m.m[0] * m.m[0] + m.m[1] * m.m[1] + m.m[2] * m.m[2],
                                                m.m[4] * m.m[4] + m.m[5] * m.m[5] + m.m[6] * m.m[6],
                                                m.m[8] * m.m[8] + m.m[9] * m.m[9] + m.m[10] * m.m[10]}));
        if (!frustum.Sphere(m.MultiplyPoint3x4(lc), (mesh->boundsMax() - lc).magnitude() * scale)) continue;

        InstanceData d;
        std::memcpy(d.model, m.m, sizeof d.model);
        const Color c = Mul(mat.color, mr->color);
        d.color[0] = c.r, d.color[1] = c.g, d.color[2] = c.b, d.color[3] = c.a;
        // World-space tiling scales the world coordinates instead of the mesh's UVs.
        const float tiling = mr->worldTiling > 0 ? mr->worldTiling : 1.0f;
        d.uvTransform[0] = mat.mainTextureScale.x * tiling, d.uvTransform[1] = mat.mainTextureScale.y * tiling;
        d.uvTransform[2] = mat.mainTextureOffset.x, d.uvTransform[3] = mat.mainTextureOffset.y;
        d.emission[0] = mat.emissionColor.r, d.emission[1] = mat.emissionColor.g, d.emission[2] = mat.emissionColor.b;
        // w packs two flags: 1 = receives shadows, 2 = world-space texture coordinates.
        d.emission[3] = (mr->receiveShadows ? 1.0f : 0.0f) + (mr->worldTiling > 0 ? 2.0f : 0.0f);
        // A missing texture takes the id of the white one, the same fallback Bind uses, so
        // untextured renderers share a batch with those that name the white texture.
        const std::uint64_t tex = mat.mainTexture ? mat.mainTexture->id() : gpu->white->id();
        // The sort moves these small items while the large instance records stay in `unsorted`,
        // found again by index. The key starts with transparency, so opaque items come first, and
        // then groups by mesh, texture and lighting, the state that a single instanced draw cannot
        // vary.
        items.push_back({{transparent, mesh->id(), tex, mat.shader() == ShaderKind::Standard},
                         static_cast<std::uint32_t>(unsorted.size()), mr});
        unsorted.push_back(d);
    }
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.key < b.key; });

    Gpu& g = *gpu;
    g.instances.resize(items.size());
    g.batches.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        // Instances are copied in sorted order so that each batch is one contiguous range. Keys A,
        // A, B give a batch starting at 0 with two instances and another starting at 2 with one.
        // Colour, tiling and emission may differ inside a batch because they travel per instance.
        g.instances[i] = unsorted[items[i].index];
        if (i > 0 && items[i].key == items[i - 1].key) {
            ++g.batches.back().instanceCount;
            continue;
        }
        MeshRenderer* mr = items[i].renderer;
        const auto& [transparent, meshId, textureId, lit] = items[i].key;
        // The first renderer of a group stands for the whole batch, which is sound because equal
        // keys mean the same mesh, texture and lighting flag.
        g.batches.push_back({Upload(mr->sharedMesh.shared()), Bind(MaterialOf(*mr).mainTexture.shared()), lit,
                             transparent, static_cast<int>(i), 1});
    }
    timer.reset();
    glBindBuffer(GL_ARRAY_BUFFER, g.instanceBuffer.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.instances.size() * sizeof(InstanceData)),
                 g.instances.data(), GL_STREAM_DRAW);
}

// Draws one half of the batches from the last CollectMeshes call. The program must already be in
// use, since uLit is set on the current program, and blending, depth and culling state are left to
// the caller.
void Renderer::Impl::DrawMeshBatches(const GlProgram& program, bool transparent) {
    Gpu& g = *gpu;
    glActiveTexture(GL_TEXTURE0);
    for (const MeshBatch& b : g.batches) {
        if (b.transparent != transparent) continue;
        glBindVertexArray(b.mesh->vao.id());
        glBindBuffer(GL_ARRAY_BUFFER, g.instanceBuffer.id());
        // Instances of different batches share one buffer, so the attribute pointers are moved to
        // the batch's first record before each draw: a batch starting at instance 5 reads from 5 *
        // sizeof(InstanceData). Column k of the matrix lies k * 16 bytes further, four floats
        // each.
        const size_t base = static_cast<size_t>(b.firstInstance) * sizeof(InstanceData);
        for (GLuint k = 0; k < 4; ++k)
            glVertexAttribPointer(3 + k, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                  reinterpret_cast<void*>(base + offsetof(InstanceData, model) + k * 16));
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<void*>(base + offsetof(InstanceData, uvTransform)));
        glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<void*>(base + offsetof(InstanceData, emission)));
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glUniform1i(program["uLit"], b.lit ? 1 : 0);
        glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT, nullptr, b.instanceCount);
        ++g.drawCalls;
    }
    glBindVertexArray(0);
}

void Renderer::Impl::DrawShadowMap(const Camera& main) {
    ShadowMap& s = gpu->shadow;
    // Cleared before the early exits, so a frame without a usable light does not go on using an
    // old shadow map; it is set again once the map has been drawn.
    s.active = false;
    const Light* light = lights.empty() ? nullptr : lights.front();
    if (!preset.shadows || !light || light->shadows == LightShadows::None || light->intensity <= 0) return;
    const int size = preset.msaa > 0 ? 2048 : 1024;
    if (s.size != size) {
        s.size = size;
        s.depth = MakeTexture(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, size, size, GL_LINEAR);
        // Comparison mode makes a shader lookup return the result of a depth test instead of the
        // stored depth, and linear filtering then softens the edge. These calls apply to s.depth
        // because MakeTexture left it bound.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        s.fbo = GlFramebuffer::Create();
        glBindFramebuffer(GL_FRAMEBUFFER, s.fbo.id());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, s.depth.id(), 0);
        GLenum none = GL_NONE;
        // The framebuffer has no colour attachment, so drawing and reading of colour are turned
        // off.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }
    // A box of the scene around the first 50 m in front of the camera, moved in whole
    // shadow texels so that the shadows do not crawl as the camera moves.
    const float radius = 35.0f, depthRange = 250.0f;
    const common::Quat rot = light->transform().rotation();
    // The box is centred 35 * 0.6 = 21 units ahead of the camera, because geometry behind the
    // viewer matters less than what lies in front.
    Vec3 centre = main.transform().position() + main.transform().forward() * (radius * 0.6f);
    // The box is 70 units wide, so at 1024 pixels a texel covers about 0.068 units. A light-space
    // x of 1.0 lies 14.6 texels along and snaps to 14, about 0.957. Snapping happens in light
    // space, where the texel grid is aligned with x and y; depth along z has no such grid.
    const float texel = 2 * radius / static_cast<float>(size);
    Vec3 lc = rot.inverse() * centre;
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    centre = rot * lc;
    // Stepping back half the depth range puts the centre in the middle of the box, with 125 units
    // on either side of it for casters and receivers.
    const Vec3 eye = centre - (rot * Vec3::forward()) * (depthRange * 0.5f);
    s.viewProj = Matrix4x4::Orthographic(-radius, radius, -radius, radius, 0.0f, depthRange) * Matrix4x4::MirrorZ() *
                 Matrix4x4::TRS(eye, rot, Vec3::one()).Inverse();
    s.strength = std::clamp(light->shadowStrength, 0.0f, 1.0f);

    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo.id());
    glViewport(0, 0, size, size);
    // glClear leaves depth untouched while depth writes are masked, so the mask is opened first.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);  // planes and quads cast from both sides
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light, more on steep slopes, so that lit
    // surfaces do not shadow themselves. It is switched off again after the draw so that the
    // cameras' depth is not shifted.
    glPolygonOffset(1.5f, 3.0f);
    // Layers are not filtered by the main camera's mask, so an object that camera hides can still
    // cast a shadow. Transparent renderers are dropped while collecting, hence the single opaque
    // draw below.
    CollectMeshes(s.viewProj, core::LayerMask::All(), true);
    glUseProgram(gpu->depth.program.id());
    SetMatrix(gpu->depth["uViewProj"], s.viewProj);
    DrawMeshBatches(gpu->depth, false);
    glDisable(GL_POLYGON_OFFSET_FILL);
    s.active = true;
}

// Gathers the lighting that does not depend on a camera, so DrawFrame calls it once and shares the
// result. The first light and the first settings component in their lists decide; without settings
// the default sky applies and there is no fog.
SceneLook Renderer::Impl::Look() const {
    SceneLook look;
    const RenderSettings* rs = renderSettings.empty() ? nullptr : renderSettings.front();
    look.sky = rs && rs->skybox ? rs->skybox.get() : defaultSky.get();
    look.sun = lights.empty() ? nullptr : lights.front();
    if (rs && rs->ambientMode == AmbientMode::Flat) {
        look.ambientTop = look.ambientHorizon = look.ambientGround = Scaled(rs->ambientLight, rs->ambientIntensity);
    } else {
        // Light from the sky is softer than its colour: the top half-way to the horizon.
        const float k = look.sky->ambientIntensity * (rs ? rs->ambientIntensity : 1.0f);
        look.ambientTop = Scaled(LerpColor(look.sky->horizonColor, look.sky->topColor, 0.5f), k);
        look.ambientHorizon = Scaled(look.sky->horizonColor, k);
        look.ambientGround = Scaled(look.sky->groundColor, k);
    }
    if (look.sun) {
        look.lightDir = look.sun->transform().forward();
        look.lightColor = Scaled(look.sun->color, look.sun->intensity);
    }
    if (rs && rs->fog) {
        look.fogMode = rs->fogMode == FogMode::Linear ? 1 : rs->fogMode == FogMode::Exponential ? 2 : 3;
        look.fogColor = rs->fogColor;
        look.fogParams = {rs->fogDensity, rs->fogStartDistance, rs->fogEndDistance};
    }
    return look;
}

// Paints the background behind everything else: the inverse matrix lets the shader turn a screen
// position back into a world direction. Leaves depth testing and culling off, and DrawCamera turns
// both on again before drawing meshes.
void Renderer::Impl::DrawSky(const Matrix4x4& viewProj, const SceneLook& look) {
    const SkyMaterial& sky = *look.sky;
    const GlProgram& p = gpu->sky;
    glUseProgram(p.program.id());
    SetMatrix(p["uInvViewProj"], viewProj.Inverse());
    SetRgb(p["uTop"], sky.topColor);
    SetRgb(p["uHorizon"], sky.horizonColor);
    SetRgb(p["uGround"], sky.groundColor);
    glUniform1f(p["uExponent"], sky.exponent);
    // lightDir is the way the light travels, so the sun is seen in the opposite direction.
    SetVec3(p["uSunDir"], -look.lightDir);
    // The disc glows with the sun's light, at most twice as bright as the sky allows.
    SetRgb(p["uSunColor"], look.sun ? look.sun->color : Color::black(), look.sun ? std::min(look.sun->intensity, 2.0f) : 0);
    glUniform1f(p["uSunSize"], look.sun ? sky.sunSize : 0.0f);
    // An earlier camera of the frame may have left culling on: the full-screen triangle
    // must not be culled, or this camera draws over that one's picture.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glBindVertexArray(gpu->emptyVao.id());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++gpu->drawCalls;
    glDepthMask(GL_TRUE);
}

// Records the indices appended since firstIndex as a draw run. Callers read the index count, add
// geometry, then call this; geometry that produced no indices leaves no run. An explicit texture
// takes precedence over the material's.
void Renderer::Impl::AddRun(const Material& material, const std::shared_ptr<Texture>& texture, int firstIndex) {
    const int count = static_cast<int>(gpu->dynamic.indices.size()) - firstIndex;
    if (count <= 0) return;
    const GLuint tex = Bind(texture ? texture : material.mainTexture.shared());
    const bool additive = material.shader() == ShaderKind::ParticlesAdditive;
    auto& runs = gpu->runs;
    // Neighbouring runs with the same texture and blending become one draw call: a run of indices
    // 0 to 5 followed by one starting at 6 with 6 more becomes a single run of 12. Only the last
    // run is considered, which preserves the drawing order.
    if (!runs.empty() && runs.back().texture == tex && runs.back().additive == additive &&
        runs.back().firstIndex + runs.back().indexCount == firstIndex) {
        runs.back().indexCount += count;
        return;
    }
    runs.push_back({tex, additive, firstIndex, count});
}

// Rebuilds lines, trails, sprites and particles on the CPU for one camera. It is repeated per
// camera because ribbons and billboards are shaped by the eye position and camera axes, and
// because each camera has its own layer mask.
void Renderer::Impl::BuildDynamic(const Camera& camera, core::LayerMask mask) {
    PrepareTimer timer(prepareMilliseconds);
    DynamicGeometry& geo = gpu->dynamic;
    geo.Clear();
    gpu->runs.clear();
    const Vec3 eye = camera.transform().position();
    const Vec3 camRight = camera.transform().right(), camUp = camera.transform().up();
    const double now = world.time().time;
    std::vector<DynamicGeometry::RibbonPoint> pts;
    auto first = [&] { return static_cast<int>(geo.indices.size()); };
    auto materialOf = [](const core::AssetRef<Material>& m, const std::shared_ptr<Material>& fallback) -> const Material& {
        return m ? *m.get() : *fallback;
    };

    for (const LineRenderer* lr : lines) {
        if (lr->positionCount() < 2 || !mask.Contains(lr->gameObject().layer())) continue;
        const Material& mat = materialOf(lr->material, defaultSprite);
        pts.clear();
        float total = 0;
        for (int i = 0; i < lr->positionCount(); ++i) {
            const Vec3 p = lr->useWorldSpace ? lr->GetPosition(i) : lr->transform().TransformPoint(lr->GetPosition(i));
            if (!pts.empty()) total += distance(p, pts.back().position);
            pts.push_back({p, total, {}});  // width holds the length so far for now
        }
        // A second pass is needed because the total length is known only after the first. Points
        // at lengths 0, 3 and 10 get t = 0, 0.3 and 1, so width and colour change evenly along the
        // line however the points are spaced. A line of zero length uses its start values
        // throughout.
        for (auto& p : pts) {
            const float t = total > 0 ? p.width / total : 0;
            p.width = common::Lerp(lr->startWidth, lr->endWidth, t) * lr->widthMultiplier;
            p.color = Mul(LerpColor(lr->startColor, lr->endColor, t), mat.color);
        }
        const int start = first();
        geo.AddRibbon(pts, eye, lr->numCapVertices, lr->numCornerVertices, lr->loop);
        AddRun(mat, nullptr, start);
    }
    for (const TrailRenderer* tr : trails) {
        if (tr->points().size() < 2 || !mask.Contains(tr->gameObject().layer())) continue;
        const Material& mat = materialOf(tr->material, defaultSprite);
        pts.clear();
        // Walks the points from the back of the list. Age is the share of the trail's lifetime
        // used up: a point 0.5 seconds old in a 2 second trail has 0.25 and lies a quarter of the
        // way from the start width and colour to the end ones. A trail time of zero counts as
        // fully aged.
        for (auto it = tr->points().rbegin(); it != tr->points().rend(); ++it) {
            const float age = tr->time > 0 ? static_cast<float>((now - it->time) / tr->time) : 1.0f;
            pts.push_back({it->position, common::Lerp(tr->startWidth, tr->endWidth, age),
                           Mul(LerpColor(tr->startColor, tr->endColor, age), mat.color)});
        }
        const int start = first();
        geo.AddRibbon(pts, eye, tr->numCapVertices, tr->numCornerVertices, false);
        AddRun(mat, nullptr, start);
    }
    for (const SpriteRenderer* sr : sprites) {
        if (!mask.Contains(sr->gameObject().layer())) continue;
        const Material& mat = materialOf(sr->material, defaultSprite);
        const core::Transform& t = sr->transform();
        const Vec3 s = t.lossyScale();
        // Half extents, measured from the centre: a sprite of width 2 with scale 3 reaches 3 units
        // to either side. A billboard takes the camera's axes but keeps the object's scale.
        const Vec3 right = (sr->billboard ? camRight : t.right()) * (sr->size.x * s.x * 0.5f);
        const Vec3 up = (sr->billboard ? camUp : t.up()) * (sr->size.y * s.y * 0.5f);
        // Flipping swaps the texture coordinates of opposite edges and leaves the quad's shape
        // alone: with flipX, u runs from 1 to 0.
        const common::Vec2 uv0{sr->flipX ? 1.0f : 0.0f, sr->flipY ? 1.0f : 0.0f};
        const common::Vec2 uv1{sr->flipX ? 0.0f : 1.0f, sr->flipY ? 0.0f : 1.0f};
        const int start = first();
        geo.AddQuad(t.position(), right, up, Mul(sr->color, mat.color), uv0, uv1);
        AddRun(mat, sr->sprite ? sr->sprite.shared() : mat.mainTexture.shared(), start);
    }
    for (const ParticleSystem* ps : particleSystems) {
        if (ps->particleCount() == 0 || !mask.Contains(ps->gameObject().layer())) continue;
        const Material& mat = materialOf(ps->material, defaultParticle);
        const int start = first();
        for (const ParticleSystem::Particle& p : ps->particles()) {
            // Runs from 0 at birth to 1 at the end of the particle's life, and drives both size
            // and colour.
            const float t = p.age / p.lifetime;
            const float size = p.size * common::Lerp(1.0f, ps->endSizeMultiplier, t);
            const Color c = Mul(ps->colorOverLifetime ? LerpColor(ps->startColor, ps->endColor, t) : ps->startColor,
                                mat.color);
            const Vec3 pos = ps->WorldPosition(p);
            Vec3 right = camRight * (size * 0.5f), up = camUp * (size * 0.5f);
            if (ps->renderMode == ParticleRenderMode::Stretched) {
                const Vec3 v = ps->WorldVelocity(p);
                const Vec3 along = v.normalized();
                // Lies across the flight direction and the line of sight, so the stretched quad
                // turns its broad side to the camera.
                const Vec3 side = cross(along, (pos - eye).normalized()).normalized();
                // A particle at rest has no direction, and one flying straight along the line of
                // sight has no sideways axis. Both keep the camera-facing quad set above instead
                // of collapsing to nothing. Otherwise a size of 0.2 with lengthScale 3 gives half
                // extents of 0.3 along the path and 0.1 across.
                if (along.sqrMagnitude() > 0 && side.sqrMagnitude() > 0) {
                    up = along * (size * ps->lengthScale * 0.5f);
                    right = side * (size * 0.5f);
                }
            }
            geo.AddQuad(pos, right, up, c);
        }
        // One run covers the whole system, since its particles share a material.
        AddRun(mat, nullptr, start);
    }
}

// Draws one view into the shared target in the order background, opaque meshes, transparent
// meshes, dynamic geometry. Blended things come last because they mix with the colours already
// there. Expects the shadow map and gpu->models to be ready for this frame.
void Renderer::Impl::DrawCamera(const Camera& camera, const Matrix4x4& viewProj, const SceneLook& look) {
    Gpu& g = *gpu;
    RenderTarget& t = g.target;
    glBindFramebuffer(GL_FRAMEBUFFER, t.samples ? t.msaaFbo.id() : t.fbo.id());
    glViewport(0, 0, t.width, t.height);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Cameras draw into the same target one after another. Clearing depth but keeping colour
    // layers this camera over the earlier ones, while Nothing also lets the earlier depth hide its
    // objects. The sky needs no colour clear because it covers the full screen.
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
            glClear(GL_DEPTH_BUFFER_BIT);
            DrawSky(viewProj, look);
            break;
        case CameraClearFlags::SolidColor:
            glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClearFlags::Nothing: break;
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Our meshes wind clockwise seen from the front.
    glFrontFace(GL_CW);
    CollectMeshes(viewProj, camera.cullingMask, false);
    const GlProgram& p = g.mesh;
    glUseProgram(p.program.id());
    SetMatrix(p["uViewProj"], viewProj);
    SetMatrix(p["uLightViewProj"], g.shadow.viewProj);
    glUniform1i(p["uTexture"], 0);
    glUniform1i(p["uShadowMap"], 1);
    // When the map is inactive the flag goes to 0 and no texture is bound on unit 1, so the light
    // matrix sent above may be left over from an earlier frame without effect.
    glUniform1i(p["uShadows"], g.shadow.active ? 1 : 0);
    glUniform1f(p["uShadowStrength"], g.shadow.strength);
    glUniform1f(p["uShadowTexel"], g.shadow.size > 0 ? 1.0f / static_cast<float>(g.shadow.size) : 0.0f);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, g.shadow.active ? g.shadow.depth.id() : 0);
    // Unit 0 is made active again so that later texture bindings do not replace the shadow map on
    // unit 1.
    glActiveTexture(GL_TEXTURE0);
    SetVec3(p["uLightDir"], look.lightDir);
    SetRgb(p["uLightColor"], look.lightColor);
    SetRgb(p["uAmbientTop"], look.ambientTop);
    SetRgb(p["uAmbientHorizon"], look.ambientHorizon);
    SetRgb(p["uAmbientGround"], look.ambientGround);
    SetVec3(p["uEyePos"], camera.transform().position());
    glUniform1i(p["uFogMode"], look.fogMode);
    SetRgb(p["uFogColor"], look.fogColor);
    SetVec3(p["uFogParams"], look.fogParams);
    DrawMeshBatches(p, false);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Depth testing stays on, so opaque objects still hide transparent ones, but blended surfaces
    // no longer write depth and therefore do not cut holes in one another.
    glDepthMask(GL_FALSE);
    DrawMeshBatches(p, true);
    for (const MeshBatch& b : g.batches) statInstances += b.instanceCount;

    BuildDynamic(camera, camera.cullingMask);
    if (!g.dynamic.empty()) {
        // Flat ribbons and quads are meant to show from both sides, whichever way they wind.
        glDisable(GL_CULL_FACE);
        glBindVertexArray(g.dynamicVao.id());
        glBindBuffer(GL_ARRAY_BUFFER, g.dynamicVertices.id());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.dynamic.vertices.size() * sizeof(DynamicGeometry::Vertex)),
                     g.dynamic.vertices.data(), GL_STREAM_DRAW);
        // Goes into dynamicIndices, which dynamicVao brought with it when it was bound. Both
        // buffers are replaced in full for each camera, with 4 bytes per index.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.dynamic.indices.size() * 4),
                     g.dynamic.indices.data(), GL_STREAM_DRAW);
        const GlProgram& sp = g.sprite;
        glUseProgram(sp.program.id());
        SetMatrix(sp["uViewProj"], viewProj);
        glUniform1i(sp["uTexture"], 0);
        glUniform4f(sp["uTint"], 1, 1, 1, 1);
        for (const DynamicRun& r : g.runs) {
            // Additive runs keep the background in full and so only brighten it. A source of 0.4
            // with alpha 0.5 over 0.5 gives 0.2 + 0.5 = 0.7 when additive, and 0.2 + 0.25 = 0.45
            // with normal blending.
            glBlendFunc(GL_SRC_ALPHA, r.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            glBindTexture(GL_TEXTURE_2D, r.texture);
            // With an element buffer bound, the pointer argument is a byte offset: a run starting
            // at index 6 begins at byte 24.
            glDrawElements(GL_TRIANGLES, r.indexCount, GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<size_t>(r.firstIndex) * 4));
            ++g.drawCalls;
        }
        glBindVertexArray(0);
        statDynamicVertices += static_cast<int>(g.dynamic.vertices.size());
    }
    // Reopened for the next camera and the next frame, whose depth clears would otherwise do
    // nothing.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Copies the finished scene to the window through the post shader, with motion blur and tint. Blur
// compares this frame's main camera matrix with the stored previous one, so it follows camera
// movement and not the movement of single objects.
void Renderer::Impl::DrawPost(const Camera* main) {
    Gpu& g = *gpu;
    RenderTarget& t = g.target;
    if (t.samples) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, t.msaaFbo.id());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.fbo.id());
        // Resolves the samples into the textures the shader reads. Source and target rectangles
        // are the same size, as a multisample resolve requires, and a blit that includes depth
        // must use GL_NEAREST.
        glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, t.width, t.height, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT,
                          GL_NEAREST);
    }
    float blur = 0;
    int samples = 2;
    // The first volume with motion blur on decides and the others are ignored. A shutter angle of
    // 180 degrees gives a blur scale of 0.5, and 360 the full movement between two frames.
    for (const PostProcessVolume* v : volumes)
        if (v->motionBlur) {
            blur = std::clamp(v->shutterAngle, 0.0f, 360.0f) / 360.0f;
            samples = std::clamp(v->sampleCount, 2, 32);
            break;
        }
    Matrix4x4 vp;
    if (main) vp = main->viewProjectionMatrix();
    // Without a main camera or a matrix from an earlier frame there is no movement to measure, so
    // blur is off; the matrices sent below are then mere placeholders.
    if (!main || !previousViewProj) blur = 0;

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Uses the window size and not the target's. The difference is the resolution scale, evened
    // out by the linear filter of the colour texture.
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    const GlProgram& p = g.post;
    glUseProgram(p.program.id());
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, t.depth.id());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, t.color.id());
    glUniform1i(p["uColor"], 0);
    glUniform1i(p["uDepth"], 1);
    SetMatrix(p["uInvViewProj"], vp.Inverse());
    SetMatrix(p["uPrevViewProj"], previousViewProj ? *previousViewProj : vp);
    glUniform1f(p["uBlurScale"], blur);
    glUniform1i(p["uSamples"], samples);
    glUniform4f(p["uTint"], tint.r, tint.g, tint.b, std::clamp(tint.a, 0.0f, 1.0f));
    glBindVertexArray(g.emptyVao.id());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++g.drawCalls;
    // Stored after it has been used, so the next frame sees this one's matrix. Without a main
    // camera the older matrix is kept.
    if (main) previousViewProj = vp;
}

// Runs one frame in a fixed order: target, world matrices, shadow map, cameras, post-processing.
// Each stage uses what the earlier ones left in gpu. Cache clean-up waits until the drawing is
// done, since batches point into the cache.
void Renderer::Impl::DrawFrame(FrameStats& stats) {
    Gpu& g = *gpu;
    g.drawCalls = 0;
    statInstances = 0;
    statDynamicVertices = 0;
    EnsureTarget(width, height);

    std::vector<const Camera*> order;
    for (const Camera* c : cameras)
        if (c->enabled()) order.push_back(c);
    // Lower depth draws first, so higher cameras end up on top. The stable sort keeps cameras of
    // equal depth in list order, which prevents them from swapping between frames.
    std::stable_sort(order.begin(), order.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    {
        // World matrices once per frame for the shadow pass and every camera.
        PrepareTimer timer(prepareMilliseconds);
        // Indexed like meshRenderers, which CollectMeshes depends on; that list must not change
        // before the last camera has been drawn.
        g.models.resize(meshRenderers.size());
        for (size_t i = 0; i < meshRenderers.size(); ++i) g.models[i] = LocalToWorld(meshRenderers[i]->transform());
    }
    const Camera* main = MainCamera();
    if (main) DrawShadowMap(*main);
    else g.shadow.active = false;

    // With no enabled camera nothing else clears the target, and post-processing would show the
    // previous picture again.
    if (order.empty()) {
        glBindFramebuffer(GL_FRAMEBUFFER, g.target.samples ? g.target.msaaFbo.id() : g.target.fbo.id());
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    const SceneLook look = Look();
    for (const Camera* c : order) DrawCamera(*c, c->viewProjectionMatrix(), look);
    DrawPost(main);

    // The increment marks the frame as finished, and DropUnused counts on `frame` being one past
    // the last drawn frame.
    if (++frame % 300 == 0) SweepCaches();
    // Reports the first GL error and then stays quiet, because a lasting fault would otherwise
    // fill the log with a line per frame.
    if (const GLenum e = glGetError(); e != GL_NO_ERROR && !g.glErrorLogged) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%04x", e);
        world.log().Line(std::string("renderer: GL error ") + code + " in frame " + std::to_string(frame) +
                         " (quality level " + std::to_string(qualityLevel) + ", " + std::to_string(width) + "x" +
                         std::to_string(height) + "); later ones are not reported");
        g.glErrorLogged = true;
    }
    stats.drawCalls = g.drawCalls;
    stats.instances = statInstances;
    stats.dynamicVertices = statDynamicVertices;
}

}  // namespace engine::render
