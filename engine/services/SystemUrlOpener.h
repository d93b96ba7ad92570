#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/UrlOpener.h"

namespace engine::services {

// Opens addresses with the desktop's opener program (xdg-open), started directly (no
// shell) with the address as its only argument. The opener is not waited for; finished
// ones are reaped at the next Open and when this object goes.
class SystemUrlOpener : public UrlOpener {
public:
    using LogSink = std::function<void(std::string_view)>;

    // `program` is looked up on PATH unless it contains a '/'. Without a sink, lines go
    // to stderr.
    explicit SystemUrlOpener(LogSink log = {}, std::string program = "xdg-open");
    ~SystemUrlOpener() override;
    SystemUrlOpener(const SystemUrlOpener&) = delete;
    SystemUrlOpener& operator=(const SystemUrlOpener&) = delete;

private:
    UrlOpenStatus Launch(const std::string& url) override;
    void ReapFinished();

    LogSink log_;
    std::string program_;
    std::vector<int> running_;  // process ids
};

}  // namespace engine::services
