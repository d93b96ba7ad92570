/*
 * Builds compilable GLSL by looking a stage file up by exact name and putting the target's header
 * before its source, and lists which stage files form each program.
 */
#include "engine/render/ShaderLibrary.h"

namespace engine::render {

std::string ShaderSource(std::string_view fileName, GlslTarget target) {
    for (const ShaderFile& f : ShaderFiles()) {
        if (fileName != f.name) continue;
        // GLSL wants #version before any other statement, so the header goes in front of the
        // source.
        std::string out = target == GlslTarget::Desktop330
                              ? "#version 330 core\n"
                              : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
        // Keep line numbers of compiler messages matching the file.
        out += "#line 1\n";
        out += f.source;
        return out;
    }
    return {};
}

const std::vector<ProgramFiles>& ShaderPrograms() {
    // Both mesh and depth use mesh.vert, so a change to it affects both programs.
    static const std::vector<ProgramFiles> programs = {
        {"mesh", "mesh.vert", "mesh.frag"},
        {"depth", "mesh.vert", "depth.frag"},
        {"sprite", "sprite.vert", "sprite.frag"},
        {"sky", "fullscreen.vert", "sky.frag"},
        {"post", "fullscreen.vert", "post.frag"},
    };
    return programs;
}

}  // namespace engine::render
