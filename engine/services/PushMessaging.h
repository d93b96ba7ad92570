#pragma once
#include <string>

#include "engine/core/Event.h"

namespace engine::services {

struct PushMessage {
    std::string from;  // the sender
    std::string body;
};

// The push-messaging client. Reached through the world: world.Get<PushMessaging>().
class PushMessaging {
public:
    virtual ~PushMessaging() = default;
    // The device's registration token (a secret: never log its value).
    core::Event<const std::string&> onTokenReceived;
    core::Event<const PushMessage&> onMessageReceived;
};

}  // namespace engine::services
