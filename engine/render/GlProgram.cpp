#include <string>
#include <vector>

#include "engine/render/GlPrivate.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderLibrary.h"

namespace engine::render {

namespace {
GLuint Compile(GLenum stage, const char* file) {
    const std::string src = ShaderSource(file, GlslTarget::Desktop330);
    if (src.empty()) throw RendererError(std::string("no shader file ") + file);
    GLuint s = glCreateShader(stage);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        std::string log(static_cast<size_t>(len > 1 ? len : 1), '\0');
        glGetShaderInfoLog(s, len, nullptr, log.data());
        glDeleteShader(s);
        throw RendererError(std::string("shader ") + file + " does not compile: " + log);
    }
    return s;
}
}  // namespace

GlProgram BuildProgram(const char* name, const char* vertexFile, const char* fragmentFile) {
    GlProgram p;
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexFile);
    GLuint fs = 0;
    try {
        fs = Compile(GL_FRAGMENT_SHADER, fragmentFile);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    p.program = decltype(p.program)::Create();
    const GLuint id = p.program.id();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(id, GL_INFO_LOG_LENGTH, &len);
        std::string log(static_cast<size_t>(len > 1 ? len : 1), '\0');
        glGetProgramInfoLog(id, len, nullptr, log.data());
        throw RendererError(std::string("program ") + name + " does not link: " + log);
    }
    GLint count = 0;
    glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char buf[128];
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(id, static_cast<GLuint>(i), sizeof buf, &len, &size, &type, buf);
        std::string n(buf, static_cast<size_t>(len));
        if (auto bracket = n.find('['); bracket != std::string::npos) n.resize(bracket);
        p.uniforms[n] = glGetUniformLocation(id, n.c_str());
    }
    return p;
}

}  // namespace engine::render
