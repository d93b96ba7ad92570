#pragma once
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/services/KestrelAds.h"
#include "engine/services/VesperAds.h"
#include "game/core/IAds.h"

namespace engine::services {
class KestrelNativeBanners;
struct PushMessage;
}  // namespace engine::services

namespace game::ads {

// Where the native-banner plug-in would anchor a banner; the number is what the manager
// logs. The manager itself always places its banner absolutely.
enum class NativePosition {
    ABSOLUTE, TOP_LEFT, TOP_CENTER, TOP_RIGHT, MIDDLE_LEFT, MIDDLE_CENTER, MIDDLE_RIGHT,
    BOTTOM_LEFT, BOTTOM_CENTER, BOTTOM_RIGHT
};
// Where a Kestrel banner sits, in the service's order.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// The game's one contact with the advert services and push messaging. One lives across
// every scene (the first created; later copies remove themselves). It keeps an
// interstitial and the rewarded video loaded, shows adverts when the menus and the
// level flow ask, announces earned rewards through its two static events, and holds
// the outward links and the publisher account's consent number.
//
// A rewarded video that fails to load is asked for again after a delay that starts at
// 1 s and doubles up to 60 s (real time, so it also runs while the game is paused);
// a load, a reward or a close starts the delay over.
//
// The live manager serves the game floor's ads contract, and a rewarded video watched
// to its end on either network is also announced there (rewardedVideoWatched).
class AdsManager : public engine::core::Behaviour, public game::core::IAds {
public:
    static inline AdsManager* adsManager = nullptr;
    // A Vesper rewarded video was watched to the end.
    static inline engine::core::Event<> onRewardedAdShown;
    // A Kestrel rewarded video granted its reward.
    static inline engine::core::Event<> rewarded_Kestrel_Shown;

    int Consent = 0;  // the publisher account's number
    std::string MoreAppsLink;
    std::string RateusLink;
    std::string PrivacyLink;
    std::string appId;
    std::string KestrelIDInit;
    std::string KestrelBannerid;
    std::string nativeid;
    std::string idReward;
    std::unique_ptr<engine::services::KestrelInterstitial> interstitial;
    std::unique_ptr<engine::services::KestrelBanner> bannerView;
    engine::services::KestrelRewardedVideo* rewardBasedVideo = nullptr;
    std::string vesperAdID;
    std::string myPlacementId = "rewardedVideo";
    NativePosition NativeAdPosition = NativePosition::ABSOLUTE;
    AdPosition adPosition = AdPosition::Top;
    engine::services::KestrelNativeBanners* ad = nullptr;
    int NativeAdinteger = 0;
    bool EnableTestAds = false;
    int AndroidLink = 0;  // the publisher account (project.json "ads.accounts")

    // The first rewarded-video retry waits this long; each further one twice as long.
    static constexpr float kFirstRetrySeconds = 1;
    static constexpr float kLongestRetrySeconds = 60;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Shows the interstitial if loaded (and asks for the next), else a Vesper video.
    void ShowKestrel() override;
    void ShowVesperAd() override;
    // The Kestrel rewarded video if loaded, else the Vesper rewarded video.
    void Kestrel_Reward_Video_Show() override;
    void ShowVesperRewardedVideo() override;
    // The native banner, only with consent stored.
    void ShowNativeAd() override;
    void ShowPrivacyLink() override;
    int consentAccount() const override { return Consent; }
    void OpenMoreAppsLink() override;
    void rateUsApp() override;
    void RequestBannerad();
    void DestroyNative();
    void ShowKestrelInterstitial();
    void LumenScreenChecker(const std::string& menuName);
    void RequestInterstitial();
    void RequestRewardAd();
    void InitializeNative();

    // Service callbacks.
    void HandleRewardBasedVideoFailedToLoad();
    void HandleRewardBasedVideoRewarded();
    void HandleRewardBasedVideoClosed();
    void OnVesperAdsDidFinish(engine::services::ShowResult result);
    void AdCallbackhandler(engine::services::ShowResult result);
    void onNativeBannerEvent(const std::string& eventName, const std::string& msg);
    void OnTokenReceived(const std::string& token);
    void OnMessageReceived(const engine::services::PushMessage& message);

    // When the next rewarded-video request is due (real time), or < 0 for none; and
    // the wait after the next failure.
    double rewardRetryAt() const { return rewardRetryAt_; }
    float nextRetryDelay() const { return nextRetryDelay_; }

private:
    void ApplyLinks();
    void ShowVesper(const std::string& zone);
    void OpenLink(const std::string& url);

    double rewardRetryAt_ = -1;
    float nextRetryDelay_ = kFirstRetrySeconds;
    struct Subscriptions;
    std::shared_ptr<Subscriptions> subscriptions_;  // while it is the live manager
    // Either network's reward, handed on to the level flow as the game floor's event.
};

}  // namespace game::ads
