// soundgen OUTDIR: synthesises every game sound into OUTDIR/NAME.wav and writes
// OUTDIR/index.txt, one name per line (loops marked), last, so that its presence
// means the set is complete.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <vector>

#include "tools/soundgen/Recipes.h"
#include "tools/soundgen/Wav.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    using namespace tools::soundgen;
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen OUTDIR\n");
        return 2;
    }
    const fs::path dir = argv[1];
    std::error_code ec;
    fs::create_directories(dir, ec);

    // Each recipe is independent: render them side by side.
    const auto& recipes = Recipes();
    std::vector<std::future<bool>> jobs;
    for (const Recipe& r : recipes)
        jobs.push_back(std::async(std::launch::async, [&r, &dir] { return WriteWav(dir / (r.name + ".wav"), r.make()); }));
    bool ok = true;
    for (size_t i = 0; i < jobs.size(); ++i)
        if (!jobs[i].get()) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", (dir / (recipes[i].name + ".wav")).c_str());
            ok = false;
        }
    if (!ok) return 1;

    const fs::path tmp = dir / "index.txt.tmp";
    {
        std::ofstream index(tmp, std::ios::trunc);
        for (const Recipe& r : recipes) index << r.name << (r.loop ? " loop" : "") << "\n";
        if (!index) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", tmp.c_str());
            return 1;
        }
    }
    fs::rename(tmp, dir / "index.txt", ec);
    if (ec) {
        std::fprintf(stderr, "soundgen: cannot write %s: %s\n", (dir / "index.txt").c_str(), ec.message().c_str());
        return 1;
    }
    return 0;
}
