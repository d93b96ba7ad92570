#pragma once
// Where the game's read-only data is found at run time. Nothing here is a path of the
// machine that built the game: a copied or installed binary reads the data beside it.
//
// A data root holds content/ (project.json, scenes, templates, input scripts) and
// assets/ (what the build generates: sounds, the font atlas). The roots, in order:
//   1. the executable's folder, when a content/ sits beside it (a copied game),
//   2. <executable>/../share/kinetic (an install, and the build tree's own layout),
//   3. <install prefix>/share/kinetic.
// $KINETIC_CONTENT and $KINETIC_ASSETS name the two folders outright and win over
// the search; the game's --content DIR wins over all.
#include <filesystem>
#include <optional>
#include <vector>

namespace engine::core {

// The folder of the running executable (empty when the system does not tell).
std::filesystem::path ExecutableDir();

// The data roots in search order (see above).
std::vector<std::filesystem::path> DataRoots();

// The content folder: $KINETIC_CONTENT, else the first root whose content/ has a
// project.json. Nullopt when there is none; `looked` then lists every place tried.
std::optional<std::filesystem::path> FindContentDir(std::vector<std::filesystem::path>* looked = nullptr);

// FindContentDir, or an empty path.
std::filesystem::path DefaultContentDir();

// Generated assets: $KINETIC_ASSETS, else the first root with an assets/ folder, else
// the first root's assets/ (where a missing file is then reported).
std::filesystem::path DefaultAssetsDir();

}  // namespace engine::core
