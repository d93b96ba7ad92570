// Writes each embedded shader, with the version line of each target, into a folder:
//   render_shader_dump OUT_DIR  ->  OUT_DIR/es/mesh.vert, OUT_DIR/desktop/mesh.vert, ...
// and OUT_DIR/programs.txt, one "name vertex fragment" line per linked program.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "engine/render/ShaderLibrary.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: render_shader_dump OUT_DIR\n";
        return 2;
    }
    using engine::render::GlslTarget;
    const std::filesystem::path out = argv[1];
    for (auto [target, dir] : {std::pair{GlslTarget::Es300, "es"}, std::pair{GlslTarget::Desktop330, "desktop"}}) {
        std::filesystem::create_directories(out / dir);
        for (const auto& f : engine::render::ShaderFiles()) {
            std::ofstream file(out / dir / f.name);
            file << engine::render::ShaderSource(f.name, target);
            if (!file) {
                std::cerr << "render_shader_dump: cannot write " << (out / dir / f.name) << "\n";
                return 1;
            }
        }
    }
    std::ofstream programs(out / "programs.txt");
    for (const auto& p : engine::render::ShaderPrograms()) programs << p.name << ' ' << p.vertex << ' ' << p.fragment << '\n';
    if (!programs) {
        std::cerr << "render_shader_dump: cannot write " << (out / "programs.txt") << "\n";
        return 1;
    }
    std::cout << engine::render::ShaderFiles().size() << " shaders written to " << out << "\n";
    return 0;
}
