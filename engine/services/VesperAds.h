#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine::services {

// How a showing of a Vesper advert ended.
enum class ShowResult { Failed, Skipped, Finished };

// The Vesper advert service: video adverts and rewarded videos by placement name.
// Reached through the world: world.Get<VesperAds>().
class VesperAds {
public:
    using ResultCallback = std::function<void(ShowResult)>;

    virtual ~VesperAds() = default;
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    // An empty placement is the default one.
    virtual bool IsReady(std::string_view placement = {}) const = 0;
    // Shows the placement; `onResult` hears how it ended (Failed when it is not ready).
    virtual void Show(std::string_view placement, ResultCallback onResult) = 0;
};

}  // namespace engine::services
