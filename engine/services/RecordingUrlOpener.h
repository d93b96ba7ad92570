#pragma once
#include <string>
#include <vector>

#include "engine/services/UrlOpener.h"

namespace engine::services {

// Opens nothing: keeps the addresses it would have opened (headless runs and tests).
class RecordingUrlOpener : public UrlOpener {
public:
    const std::vector<std::string>& opened() const { return opened_; }

private:
    UrlOpenStatus Launch(const std::string& url) override;
    std::vector<std::string> opened_;
};

}  // namespace engine::services
