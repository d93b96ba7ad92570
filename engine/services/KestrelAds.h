#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace engine::services {

// The empty default request of the Kestrel request builder (no targeting).
struct AdRequest {};

// Where a banner strip sits on the screen.
enum class BannerPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// One full-screen advert for an ad unit: load it, then show it once.
class KestrelInterstitial {
public:
    virtual ~KestrelInterstitial() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    // Shows it if it is loaded; a shown interstitial is spent.
    virtual void Show() = 0;
};

// A banner strip of the standard size (320 x 50) for an ad unit; it shows once loaded
// and goes when the object does.
class KestrelBanner {
public:
    virtual ~KestrelBanner() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
};

// The service's one rewarded video, shared by everyone who asks for it. Watched to the
// end it raises onAdRewarded, then onAdClosed; skipped, only onAdClosed.
class KestrelRewardedVideo {
public:
    virtual ~KestrelRewardedVideo() = default;
    virtual void LoadAd(const AdRequest& request, const std::string& unitId) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;

    core::Event<> onAdLoaded;
    core::Event<> onAdFailedToLoad;
    core::Event<> onAdRewarded;
    core::Event<> onAdClosed;
};

// The Kestrel advert service: banners, interstitials and the rewarded video by ad-unit
// identifier. Reached through the world: world.Get<KestrelAds>().
class KestrelAds {
public:
    // The service's published test identifiers: an application ("publisher~number") and
    // ad units ("publisher/number") that always serve test adverts.
    static constexpr std::string_view kTestAppId = "kestrel-pub-0000000000000000~0000000000";
    static constexpr std::string_view kTestInterstitial = "kestrel-pub-0000000000000000/1000000001";
    static constexpr std::string_view kTestBanner = "kestrel-pub-0000000000000000/1000000002";
    static constexpr std::string_view kTestNative = "kestrel-pub-0000000000000000/1000000003";
    static constexpr std::string_view kTestRewarded = "kestrel-pub-0000000000000000/1000000004";

    virtual ~KestrelAds() = default;
    virtual void Initialize(const std::string& appId) = 0;
    virtual std::unique_ptr<KestrelInterstitial> NewInterstitial(const std::string& unitId) = 0;
    virtual std::unique_ptr<KestrelBanner> NewBanner(const std::string& unitId, BannerPosition position) = 0;
    virtual KestrelRewardedVideo& rewardedVideo() = 0;
};

}  // namespace engine::services
