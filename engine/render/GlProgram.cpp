/*
 * Turns a pair of shader files into a linked GL program plus a map from uniform names to their
 * locations. BuildProgram fetches both sources for the GL flavour in use, LinkProgram compiles and
 * links them, and the uniform names are then read back from the driver. The lower steps return 0
 * and fill an error string, which BuildProgram turns into a RendererError. A GL context must be
 * current throughout.
 */
#include <string>
#include <vector>

#include "engine/render/GlPrivate.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderLibrary.h"

namespace engine::render {

namespace {
std::string InfoLog(GLuint id, bool program) {
    GLint len = 0;
    if (program) glGetProgramiv(id, GL_INFO_LOG_LENGTH, &len);
    else glGetShaderiv(id, GL_INFO_LOG_LENGTH, &len);
    // GL counts the terminator in the length, so 1 already means an empty log; the buffer keeps at
    // least one char even for 0.
    std::string log(static_cast<size_t>(len > 1 ? len : 1), '\0');
    if (program) glGetProgramInfoLog(id, len, nullptr, log.data());
    else glGetShaderInfoLog(id, len, nullptr, log.data());
    return log;
}

GLuint Compile(GLenum stage, const std::string& src, std::string& error) {
    GLuint s = glCreateShader(stage);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The log is read before the shader is deleted, since it goes away with the object.
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader does not compile: " +
                InfoLog(s, false);
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GLuint LinkProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string& error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return 0;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    // Shaders attached to a program are merely marked for deletion here, and GL frees them when
    // the program itself goes, so both outcomes below are covered.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "program does not link: " + InfoLog(id, true);
        glDeleteProgram(id);
        return 0;
    }
    return id;
}

GlProgram BuildProgram(const char* name, const char* vertexFile, const char* fragmentFile) {
    const GlslTarget target = epoxy_is_desktop_gl() ? GlslTarget::Desktop330 : GlslTarget::Es300;
    const std::string vsrc = ShaderSource(vertexFile, target);
    const std::string fsrc = ShaderSource(fragmentFile, target);
    if (vsrc.empty()) throw RendererError(std::string("no shader file ") + vertexFile);
    if (fsrc.empty()) throw RendererError(std::string("no shader file ") + fragmentFile);
    std::string error;
    const GLuint id = LinkProgram(vsrc, fsrc, error);
    if (!id) throw RendererError(std::string("program ") + name + " (" + vertexFile + ", " + fragmentFile + "): " + error);
    GlProgram p;
    p.program = decltype(p.program)::Adopt(id);
    GLint count = 0;
    glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char buf[128];
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(id, static_cast<GLuint>(i), sizeof buf, &len, &size, &type, buf);
        std::string n(buf, static_cast<size_t>(len));
        // GL reports an array by its first element, so "weights[0]" is stored as "weights", a name
        // that also yields the location of element 0.
        if (auto bracket = n.find('['); bracket != std::string::npos) n.resize(bracket);
        p.uniforms[n] = glGetUniformLocation(id, n.c_str());
    }
    return p;
}

}  // namespace engine::render
