#pragma once
// A fresh folder under the system's temporary directory, removed with everything in it
// when the object goes. Test worlds keep their settings store or content copy here.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace testutil {

class TempDir {
public:
    explicit TempDir(std::string_view stem) {
        std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("no temporary folder for " + std::string(stem));
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace testutil
