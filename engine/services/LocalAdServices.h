#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Subsystem.h"
#include "engine/services/PushMessaging.h"

namespace engine::core {
class GameObject;
class World;
}  // namespace engine::core

namespace engine::services {

struct LocalAdOptions {
    float videoSeconds = 5;    // how long a test video plays before it counts as watched
    bool failLoading = false;  // every load fails, as on a device without a network
};

// The outward services as they run on this machine: the Kestrel and Vesper advert
// services and the native-banner plug-in show clearly marked test adverts (see
// TestAdOverlay) and report through the callbacks a real service would; push messages
// arrive only when handed in; analytics events go to the log. Nothing is sent off the
// device. Installing it provides KestrelAds, KestrelNativeBanners, VesperAds,
// PushMessaging and Analytics in the world.
//
// Loads complete (or fail) at the end of the frame they were asked in. A test video
// counts down videoSeconds of real time, then ends as watched; its Skip button ends it
// skipped. An interstitial stays until its Close button. One full-screen advert shows
// at a time: a second one asked for meanwhile fails (Vesper) or is not shown (Kestrel).
class LocalAdServices final : public core::Subsystem {
public:
    explicit LocalAdServices(core::World& world, LocalAdOptions options = {});
    ~LocalAdServices() override;
    LocalAdServices(const LocalAdServices&) = delete;
    LocalAdServices& operator=(const LocalAdServices&) = delete;

    // From now on every load fails (true) or succeeds (false).
    void SetFailLoading(bool fail);
    bool failLoading() const;
    // Loads asked for so far, of every kind (a spinning retry shows here).
    int loadRequests() const;

    // The full-screen test advert on the screen, or null.
    core::GameObject* fullScreenAdvert() const;
    // Strips on the screen: banners and native banners.
    int stripCount() const;
    core::GameObject* nativeBanner(std::string_view instanceName) const;

    // Hands in what the push service would deliver.
    void ReceivePushToken(const std::string& token);
    void ReceivePushMessage(const PushMessage& message);

    void OnLateFrame(core::World& world) override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::services
