#pragma once
#include <string_view>

namespace engine::services {

// The analytics client. Reached through the world: world.Get<Analytics>().
class Analytics {
public:
    virtual ~Analytics() = default;
    // One event with one float parameter.
    virtual void LogEvent(std::string_view name, std::string_view parameter, float value) = 0;
};

}  // namespace engine::services
