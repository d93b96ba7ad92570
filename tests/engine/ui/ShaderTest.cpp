/*
 * Writes the vertex and fragment source of both shader builds to temporary files and lets
 * glslangValidator judge them, one shell command per file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/ui/UiShaders.h"

// Both builds of the UI shader compile: desktop GL 3.3 core and GLSL ES 3.00 (Android).
TEST(UiShaders, CompileForDesktopAndForGles) {
    const auto dir = std::filesystem::temp_directory_path() / "kinetic-ui-shaders";
    std::filesystem::create_directories(dir);
    for (const bool gles : {false, true}) {
        const auto src = engine::ui::UiShaders(gles);
        for (const auto& [stage, text] : {std::pair{"vert", src.vertex}, std::pair{"frag", src.fragment}}) {
            // The validator picks the shader stage from the file extension, so the name has to end
            // in .vert or .frag.
            const auto file = dir / (std::string(gles ? "es." : "gl.") + stage);
            // The unnamed stream closes at the end of this statement, so the text is on disk
            // before the validator runs.
            std::ofstream(file) << text;
            const std::string cmd = "glslangValidator " + file.string() + " > " + (dir / "log.txt").string() + " 2>&1";
            SCOPED_TRACE(file.string());
            EXPECT_EQ(std::system(cmd.c_str()), 0) << std::ifstream(dir / "log.txt").rdbuf();
        }
        // rfind with position 0 can match at the start alone, which makes this a prefix test.
        EXPECT_EQ(src.fragment.rfind(gles ? "#version 300 es" : "#version 330 core", 0), 0u);
    }
    std::filesystem::remove_all(dir);
}
