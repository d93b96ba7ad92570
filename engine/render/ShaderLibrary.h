#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine::render {

// The renderer's GLSL, embedded from engine/render/shaders at build time. The files
// are written in the GLSL ES 3.00 subset without a version line; the line (and ES
// precision defaults) is put in front when a program is built for a target.
struct ShaderFile {
    const char* name;  // "mesh.vert"
    const char* source;
};
const std::vector<ShaderFile>& ShaderFiles();

enum class GlslTarget { Desktop330, Es300 };

// The file with the target's version line; empty when there is no such file.
std::string ShaderSource(std::string_view fileName, GlslTarget target);

// The programs the renderer links, by stage file.
struct ProgramFiles {
    const char* name;
    const char* vertex;
    const char* fragment;
};
const std::vector<ProgramFiles>& ShaderPrograms();

}  // namespace engine::render
