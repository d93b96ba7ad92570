#include "engine/services/SystemUrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <vector>

extern char** environ;

namespace engine::services {

SystemUrlOpener::SystemUrlOpener(LogSink log, std::string program)
    : log_(std::move(log)), program_(std::move(program)) {}

SystemUrlOpener::~SystemUrlOpener() { ReapFinished(); }

UrlOpenStatus SystemUrlOpener::Launch(const std::string& url) {
    ReapFinished();
    // argv is built by hand so the address is one argument that no shell ever parses;
    // IsOpenable has made sure it cannot start with '-'.
    std::string program = program_;
    std::string address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    const int err = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (err != 0) {
        const std::string line = "cannot open " + url + ": starting " + program_ + " failed: " + std::strerror(err);
        if (log_) log_(line);
        else std::fprintf(stderr, "%s\n", line.c_str());
        return UrlOpenStatus::Failed;
    }
    running_.push_back(pid);
    return UrlOpenStatus::Opened;
}

void SystemUrlOpener::ReapFinished() {
    std::erase_if(running_, [](int pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace engine::services
