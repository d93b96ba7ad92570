# Writes the shader files of DIR (*.vert, *.frag) into OUT as C++ raw strings, so that the
# program carries its shaders and the files stay plain GLSL for the validator.
set(body "// Generated from engine/render/shaders by Embed.cmake; do not edit.\n#include \"engine/render/ShaderLibrary.h\"\n\nnamespace engine::render {\n\nconst std::vector<ShaderFile>& ShaderFiles() {\n    static const std::vector<ShaderFile> files = {\n")
file(GLOB files ${DIR}/*.vert ${DIR}/*.frag)
list(SORT files)
foreach(f ${files})
  get_filename_component(name ${f} NAME)
  file(READ ${f} text)
  string(APPEND body "        {\"${name}\", R\"glsl(${text})glsl\"},\n")
endforeach()
string(APPEND body "    };\n    return files;\n}\n\n}  // namespace engine::render\n")
file(WRITE ${OUT}.tmp "${body}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
