#pragma once
#include <stdexcept>
#include <string>

#include "engine/core/Event.h"

namespace engine::services {

// What the native-banner plug-in throws when it cannot do what it was asked.
struct NativeBannerError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The Kestrel native-banner plug-in: native banners placed by the caller, each under an
// instance name, and an interstitial of its own. Reached through the world.
class KestrelNativeBanners {
public:
    virtual ~KestrelNativeBanners() = default;
    // With the plug-in's default properties.
    virtual void Initialize() = 0;
    // A native banner for `unitId`, `width` x `height` at (x, y) from the screen's
    // top-left corner, in canvas units. Throws NativeBannerError when it cannot.
    virtual void ShowNativeBanner(const std::string& unitId, float x, float y, float width, float height,
                                  const std::string& instanceName) = 0;
    virtual void RemoveNativeBanner(const std::string& instanceName) = 0;
    virtual void ShowInterstitial() = 0;

    // (event name, message) of everything that happens to a native banner.
    core::Event<const std::string&, const std::string&> onNativeBannerEvent;
};

}  // namespace engine::services
