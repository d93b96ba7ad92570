#pragma once
// GL handles owned in RAII and the program builder; included only by the .cpp files
// of the engine's GL code (the renderer and the UI's overlay).
#include <epoxy/gl.h>

#include <string>
#include <unordered_map>
#include <utility>

namespace engine::render {

enum class GlKind { Buffer, VertexArray, Texture, Framebuffer, Renderbuffer, Program };

template <GlKind K>
class GlObject {
public:
    GlObject() = default;
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;
    GlObject(GlObject&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
    GlObject& operator=(GlObject&& o) noexcept {
        if (this != &o) {
            Reset();
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    ~GlObject() { Reset(); }

    static GlObject Create() {
        GlObject o;
        if constexpr (K == GlKind::Buffer) glGenBuffers(1, &o.id_);
        if constexpr (K == GlKind::VertexArray) glGenVertexArrays(1, &o.id_);
        if constexpr (K == GlKind::Texture) glGenTextures(1, &o.id_);
        if constexpr (K == GlKind::Framebuffer) glGenFramebuffers(1, &o.id_);
        if constexpr (K == GlKind::Renderbuffer) glGenRenderbuffers(1, &o.id_);
        if constexpr (K == GlKind::Program) o.id_ = glCreateProgram();
        return o;
    }
    // Takes ownership of a handle made elsewhere.
    static GlObject Adopt(GLuint id) {
        GlObject o;
        o.id_ = id;
        return o;
    }
    GLuint id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    void Reset() {
        if (!id_) return;
        if constexpr (K == GlKind::Buffer) glDeleteBuffers(1, &id_);
        if constexpr (K == GlKind::VertexArray) glDeleteVertexArrays(1, &id_);
        if constexpr (K == GlKind::Texture) glDeleteTextures(1, &id_);
        if constexpr (K == GlKind::Framebuffer) glDeleteFramebuffers(1, &id_);
        if constexpr (K == GlKind::Renderbuffer) glDeleteRenderbuffers(1, &id_);
        if constexpr (K == GlKind::Program) glDeleteProgram(id_);
        id_ = 0;
    }

private:
    GLuint id_ = 0;
};

using GlBuffer = GlObject<GlKind::Buffer>;
using GlVertexArray = GlObject<GlKind::VertexArray>;
using GlTexture = GlObject<GlKind::Texture>;
using GlFramebuffer = GlObject<GlKind::Framebuffer>;
using GlRenderbuffer = GlObject<GlKind::Renderbuffer>;

// A linked program and its uniform locations.
struct GlProgram {
    GlObject<GlKind::Program> program;
    std::unordered_map<std::string, GLint> uniforms;

    // -1 (ignored by glUniform*) for a uniform the compiler removed.
    GLint operator[](const char* name) const {
        auto it = uniforms.find(name);
        return it == uniforms.end() ? -1 : it->second;
    }
};

// Compiles and links a program from shader sources; 0 and the compiler's or linker's
// log in `error` when that fails.
GLuint LinkProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string& error);

// Compiles and links a program of the named shader files for desktop GL; throws
// RendererError with the compiler's log when that fails.
GlProgram BuildProgram(const char* name, const char* vertexFile, const char* fragmentFile);

}  // namespace engine::render
