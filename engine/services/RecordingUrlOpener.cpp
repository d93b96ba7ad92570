/*
 * Appends each address to opened_ in call order and reports success.
 */
#include "engine/services/RecordingUrlOpener.h"

namespace engine::services {

UrlOpenStatus RecordingUrlOpener::Launch(const std::string& url) {
    opened_.push_back(url);
    return UrlOpenStatus::Opened;
}

}  // namespace engine::services
