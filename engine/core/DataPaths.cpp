/*
 * Finds the content and assets folders by probing a short list of roots, with one environment
 * variable for each folder that ends the search at once. File system probes use error codes, so a
 * missing or unreadable path counts as absent instead of throwing.
 */
#include "engine/core/DataPaths.h"

#include <cstdlib>
#include <algorithm>
#include <system_error>

#ifndef KINETIC_INSTALL_DATADIR
#define KINETIC_INSTALL_DATADIR "/usr/local/share/kinetic"
#endif

namespace engine::core {

namespace fs = std::filesystem;

namespace {
// An empty variable counts as unset.
const char* Env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

bool IsDir(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}
}  // namespace

fs::path ExecutableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

std::vector<fs::path> DataRoots() {
    std::vector<fs::path> roots;
    if (const fs::path exe = ExecutableDir(); !exe.empty()) {
        roots.push_back(exe);
        // Folding ".." by text lets the comparison below spot duplicates: /usr/local/bin yields
        // /usr/local/share/kinetic, equal to the default install folder, which is then not added
        // twice.
        roots.push_back((exe / ".." / "share" / "kinetic").lexically_normal());
    }
    const fs::path installed = KINETIC_INSTALL_DATADIR;
    if (std::find(roots.begin(), roots.end(), installed) == roots.end()) roots.push_back(installed);
    return roots;
}

std::optional<fs::path> FindContentDir(std::vector<fs::path>* looked) {
    if (const char* env = Env("KINETIC_CONTENT")) {
        if (looked) looked->push_back(fs::path(env));
        if (std::error_code ec; fs::exists(fs::path(env) / "project.json", ec)) return fs::path(env);
        // A set variable without a project.json ends in nullopt; the roots are not tried.
        return std::nullopt;
    }
    for (const fs::path& root : DataRoots()) {
        const fs::path content = root / "content";
        if (looked) looked->push_back(content);
        if (std::error_code ec; fs::exists(content / "project.json", ec)) return content;
    }
    return std::nullopt;
}

fs::path DefaultContentDir() { return FindContentDir().value_or(fs::path()); }

fs::path DefaultAssetsDir() {
    // Taken as given, without checking that the folder exists.
    if (const char* env = Env("KINETIC_ASSETS")) return env;
    const auto roots = DataRoots();
    for (const fs::path& root : roots)
        if (IsDir(root / "assets")) return root / "assets";
    // front() is valid because DataRoots returns at least the install folder.
    return roots.front() / "assets";
}

}  // namespace engine::core
