/*
 * Draws a finished UI draw list with one shader program, one vertex buffer and one draw call per
 * batch. Textures are made the first time a batch asks for them and cached by kind and source
 * address; a non-empty draw stamps those it uses, which is how DropUnusedTextures finds the idle
 * ones. The GL objects belong to the context current in Create, so drawing and deleting need that
 * context.
 */
#include <SDL.h>
#include <epoxy/gl.h>

#include <vector>

#include "engine/render/GlPrivate.h"
#include "engine/ui/Font.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiRendererImpl.h"
#include "engine/ui/UiShaders.h"

namespace engine::ui {

namespace {

GLuint MakeTexture(int w, int h, GLenum format, const void* texels, bool smooth) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // Rows are tightly packed: with the default alignment of 4, a one-channel image 5 texels wide
    // would be read as 8 bytes a row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLint internal = format == GL_RED ? GL_R8 : GL_RGBA8;
    glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, format, GL_UNSIGNED_BYTE, texels);
    // There are no mipmaps, and the default minifying filter would need them for the texture to be
    // complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

}  // namespace

std::unique_ptr<UiRenderer> UiRenderer::Create(std::string& error) {
    std::unique_ptr<UiRenderer> r(new UiRenderer());
    r->context_ = SDL_GL_GetCurrentContext();
    const bool gles = !epoxy_is_desktop_gl();
    const UiShaderSource src = UiShaders(gles);
    r->program_ = engine::render::LinkProgram(src.vertex, src.fragment, error);
    // Nothing else has been made yet, so the destructor run here has only zero ids to skip.
    if (!r->program_) return nullptr;
    r->uScreen_ = glGetUniformLocation(r->program_, "uScreen");
    r->uTex_ = glGetUniformLocation(r->program_, "uTex");

    glGenVertexArrays(1, &r->vao_);
    glGenBuffers(1, &r->vbo_);
    glBindVertexArray(r->vao_);
    glBindBuffer(GL_ARRAY_BUFFER, r->vbo_);
    using V = UiDrawList::Vertex;
    // Five attributes of four floats cover the vertex exactly, padding included; attribute 1, the
    // colour, starts at byte 16.
    static_assert(sizeof(V) == 20 * sizeof(float));
    for (GLuint i = 0; i < 5; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<const void*>(i * 4 * sizeof(float)));
    }
    glBindVertexArray(0);
    const unsigned char white[4] = {255, 255, 255, 255};
    // One white texel lets untextured quads use the textured mode, since multiplying by 1 leaves
    // their colour.
    r->white_ = MakeTexture(1, 1, GL_RGBA, white, false);
    return r;
}

UiRenderer::~UiRenderer() {
    // A context that is gone took its objects with it.
    if (!MatchesCurrentContext()) return;
    for (auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
    if (white_) glDeleteTextures(1, &white_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

bool UiRenderer::MatchesCurrentContext() const { return context_ && SDL_GL_GetCurrentContext() == context_; }

unsigned UiRenderer::TextureFor(const UiDrawList::Texture& t) {
    using Kind = UiDrawList::Texture::Kind;
    if (t.kind == Kind::White || !t.source) return white_;
    const auto key = std::make_pair(static_cast<int>(t.kind), t.source);
    if (auto it = textures_.find(key); it != textures_.end()) {
        it->second.draw = draws_;
        return it->second.id;
    }
    GLuint tex = 0;
    if (t.kind == Kind::FontAtlas) {
        const Font::Atlas& a = static_cast<const Font*>(t.source)->atlas();
        tex = MakeTexture(a.width, a.height, GL_RED, a.texels.data(), true);
    } else {
        const auto* s = static_cast<const Sprite*>(t.source);
        tex = MakeTexture(s->width, s->height, GL_RGBA, s->pixels.data(), true);
    }
    textures_[key] = {tex, draws_};
    return tex;
}

int UiRenderer::DropUnusedTextures() {
    int dropped = 0;
    for (auto it = textures_.begin(); it != textures_.end();) {
        // Draw returns on an empty list before counting, so this still means the last list that
        // had vertices.
        if (it->second.draw == draws_) {
            ++it;
            continue;
        }
        glDeleteTextures(1, &it->second.id);
        it = textures_.erase(it);
        ++dropped;
    }
    return dropped;
}

void UiRenderer::Draw(const UiDrawList& list, common::Vec2 screen) {
    if (list.vertices().empty()) return;
    ++draws_;
    const GLboolean depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE),
                    blend = glIsEnabled(GL_BLEND), scissor = glIsEnabled(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, static_cast<GLsizei>(screen.x), static_cast<GLsizei>(screen.y));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 0.5
    // = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    glUseProgram(program_);
    // glUniform sets values of the program in use, so this has to follow glUseProgram.
    glUniform2f(uScreen_, screen.x, screen.y);
    glUniform1i(uTex_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Orphan and refill: one upload per frame.
    const auto& v = list.vertices();
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(v[0])), v.data(), GL_STREAM_DRAW);
    for (const auto& b : list.batches()) {
        glBindTexture(GL_TEXTURE_2D, TextureFor(b.texture));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    }
    glBindVertexArray(0);
    glUseProgram(0);

    // The four switches return to their earlier state; the viewport, blend function and
    // framebuffer binding stay as set above.
    if (depth) glEnable(GL_DEPTH_TEST);
    if (cull) glEnable(GL_CULL_FACE);
    if (!blend) glDisable(GL_BLEND);
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

}  // namespace engine::ui
