/*
 * Runs the game's adverts through one manager object that is kept across scene loads. Awake
 * decides which instance stays and settles its ids and links; Start then initializes the services,
 * requests the first adverts and subscribes to events. ShowKestrel and Kestrel_Reward_Video_Show
 * turn to Vesper when Kestrel has nothing loaded. A rewarded video that fails to load is asked for
 * again from Update after a growing delay. Services are looked up in the world, and where one is
 * absent the call does nothing.
 */
#include "game/ads/AdsManager.h"

#include <algorithm>

#include "engine/core/ProjectSettings.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/services/Analytics.h"
#include "engine/services/KestrelNativeBanners.h"
#include "engine/services/PushMessaging.h"
#include "engine/services/UrlOpener.h"
#include "engine/storage/SettingsStore.h"
#include "game/ads/AdPositionCodecs.h"
#include "game/core/GameFloor.h"
#include "game/core/StoredKeys.h"

namespace game::ads {

using namespace engine::services;

namespace {

// ShowNativeAd creates the banner under this name and DestroyNative removes it by the same one, so
// the two must agree.
constexpr const char* kNativeBannerName = "defaultNativeBanner";
constexpr float kNativeX = 30, kNativeY = 200, kNativeWidth = 150, kNativeHeight = 190;

}  // namespace

// What the manager listens to; it stops listening as these go.
struct AdsManager::Subscriptions {
    // Held together so that a single reset of the owning pointer ends every subscription at once.
    engine::core::Event<>::Subscription loaded, failed, rewarded, closed;
    engine::core::Event<const std::string&, const std::string&>::Subscription nativeEvent;
    engine::core::Event<const std::string&>::Subscription token;
    engine::core::Event<const PushMessage&>::Subscription message;
};

// The first instance to wake claims the static pointer. A later one, for example from a scene that
// is loaded again, destroys its own object and returns before it touches ids or links.
void AdsManager::Awake() {
    if (!adsManager) {
        adsManager = this;
        world().DontDestroyOnLoad(gameObject());
        game::core::GameFloor::Of(world()).ads.SetIfEmpty(*this, *this);
    } else if (adsManager != this) {
        world().Destroy(gameObject());
        return;
    }
    // The swap has to happen before Start, which passes these ids to the services. Vesper has no
    // test id here; it gets the flag itself in Initialize.
    if (EnableTestAds) {
        appId = KestrelAds::kTestAppId;
        KestrelIDInit = KestrelAds::kTestInterstitial;
        KestrelBannerid = KestrelAds::kTestBanner;
        nativeid = KestrelAds::kTestNative;
        idReward = KestrelAds::kTestRewarded;
    }
    ApplyLinks();
}

// AndroidLink selects the publisher account. If the project has no account of that number, Consent
// and the two account links keep the values they had.
void AdsManager::ApplyLinks() {
    const engine::core::AdsSettings& config = world().project().ads;
    if (const engine::core::PublisherAccount* account = config.Account(AndroidLink)) {
        Consent = account->number;
        MoreAppsLink = account->moreApps;
        PrivacyLink = account->privacy;
    }
    // Set with or without an account: a prefix ending in "/app/" and the id "com.example.game"
    // give a link ending in "/app/com.example.game".
    RateusLink = config.storePagePrefix + config.applicationId;
}

void AdsManager::Start() {
    if (adsManager != this) return;  // a copy on its way out
    // Must exist before InitializeNative runs, which stores its subscription here and skips
    // listening when the pointer is null.
    subscriptions_ = std::make_shared<Subscriptions>();
    if (auto* vesper = world().Get<VesperAds>()) vesper->Initialize(vesperAdID, EnableTestAds);
    if (auto* kestrel = world().Get<KestrelAds>()) {
        // RequestRewardAd does nothing until this pointer is set, so the lookup comes before the
        // first request.
        rewardBasedVideo = &kestrel->rewardedVideo();
        kestrel->Initialize(appId);
    }
    RequestInterstitial();
    RequestRewardAd();
    NativeAdinteger = static_cast<int>(NativeAdPosition);
    Log("Native Ad position is: " + std::to_string(NativeAdinteger));
    InitializeNative();

    Subscriptions& s = *subscriptions_;
    if (KestrelRewardedVideo* v = rewardBasedVideo) {
        s.failed = v->onAdFailedToLoad.Listen([this] { HandleRewardBasedVideoFailedToLoad(); });
        s.rewarded = v->onAdRewarded.Listen([this] { HandleRewardBasedVideoRewarded(); });
        s.closed = v->onAdClosed.Listen([this] { HandleRewardBasedVideoClosed(); });
        // A load that works ends the run of failures.
        s.loaded = v->onAdLoaded.Listen([this] { nextRetryDelay_ = kFirstRetrySeconds; });
    }
    if (auto* push = world().Get<PushMessaging>()) {
        s.token = push->onTokenReceived.Listen([this](const std::string& t) { OnTokenReceived(t); });
        s.message = push->onMessageReceived.Listen([this](const PushMessage& m) { OnMessageReceived(m); });
    }
}

void AdsManager::Update() {
    // A negative time means no retry is pending. RequestRewardAd puts it back to -1, so one
    // failure leads to one new request and not one per frame.
    if (rewardRetryAt_ >= 0 && time().unscaledTime >= rewardRetryAt_) RequestRewardAd();
}

void AdsManager::OnDestroy() {
    // Dropped first, for any instance, because the handlers capture this. The static pointer and
    // the GameFloor entry are cleared only by the instance that owns them, so a destroyed copy
    // leaves the kept manager in place.
    subscriptions_.reset();
    if (adsManager != this) return;
    adsManager = nullptr;
    game::core::GameFloor::Of(world()).ads.Clear(*this);
}

// Each request makes a new interstitial object and replaces the one held before.
void AdsManager::RequestInterstitial() {
    auto* kestrel = world().Get<KestrelAds>();
    if (!kestrel) return;
    interstitial = kestrel->NewInterstitial(KestrelIDInit);
    interstitial->LoadAd(AdRequest{});
}

void AdsManager::RequestRewardAd() {
    // Any request cancels a pending retry, including one made by hand through the registered
    // operation.
    rewardRetryAt_ = -1;
    if (rewardBasedVideo) rewardBasedVideo->LoadAd(AdRequest{}, idReward);
}

void AdsManager::InitializeNative() {
    ad = world().Get<KestrelNativeBanners>();
    if (ad) {
        // Listening starts before Initialize, so events raised during initialization are heard
        // too.
        if (subscriptions_)
            subscriptions_->nativeEvent = ad->onNativeBannerEvent.Listen(
                [this](const std::string& name, const std::string& msg) { onNativeBannerEvent(name, msg); });
        ad->Initialize();
    }
    Log("NativeCalled");
}

void AdsManager::HandleRewardBasedVideoFailedToLoad() {
    // Asking again at once would spin as fast as the service can fail.
    rewardRetryAt_ = time().unscaledTime + nextRetryDelay_;
    // The delay doubles up to the cap: with a first delay d the waits run d, 2d, 4d and so on. A
    // successful load, a reward or a close sets it back to d.
    nextRetryDelay_ = std::min(nextRetryDelay_ * 2, kLongestRetrySeconds);
}

// Tells both the manager's own listeners and the game-wide ones, then starts loading the next
// video.
void AdsManager::HandleRewardBasedVideoRewarded() {
    rewarded_Kestrel_Shown.Raise();
    game::core::GameFloor::Of(world()).rewardedVideoWatched.Raise();
    nextRetryDelay_ = kFirstRetrySeconds;
    RequestRewardAd();
}

// Also covers a video closed without a reward, so a new one is requested either way.
void AdsManager::HandleRewardBasedVideoClosed() {
    nextRetryDelay_ = kFirstRetrySeconds;
    RequestRewardAd();
}

// Showing an interstitial uses it up, so the next is requested right away. When none is loaded,
// Vesper gets the turn and no new Kestrel request is made here.
void AdsManager::ShowKestrel() {
    if (interstitial && interstitial->IsLoaded()) {
        interstitial->Show();
        RequestInterstitial();
    } else {
        ShowVesperAd();
    }
}

void AdsManager::ShowVesperAd() { ShowVesper(""); }

void AdsManager::ShowVesper(const std::string& zone) {
    auto* vesper = world().Get<VesperAds>();
    if (!vesper || !vesper->IsReady(zone)) return;
    // The callback may arrive after the manager is gone; the Ref is tested first so that a late
    // result is ignored.
    vesper->Show(zone, [self = engine::core::Ref<AdsManager>(this)](ShowResult r) {
        if (self) self->AdCallbackhandler(r);
    });
}

void AdsManager::Kestrel_Reward_Video_Show() {
    if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) rewardBasedVideo->Show();
    else ShowVesperRewardedVideo();
}

void AdsManager::ShowVesperRewardedVideo() {
    auto* vesper = world().Get<VesperAds>();
    if (!vesper) return;
    // Asked without a readiness check: a placement that cannot show reports Failed.
    vesper->Show(myPlacementId, [self = engine::core::Ref<AdsManager>(this)](ShowResult r) {
        if (self) self->OnVesperAdsDidFinish(r);
    });
}

// Only a finished video raises the reward events; a failed or skipped one is just logged.
void AdsManager::OnVesperAdsDidFinish(ShowResult result) {
    switch (result) {
        case ShowResult::Failed: Log("Rewarded Ad Failed"); break;
        case ShowResult::Skipped: Log("Rewarded Ad Skipped"); break;
        case ShowResult::Finished:
            Log("Rewarded Ad Completed");
            onRewardedAdShown.Raise();
            game::core::GameFloor::Of(world()).rewardedVideoWatched.Raise();
            break;
    }
}

// Results of the plain Vesper adverts end here and are only logged. The reward events come from
// OnVesperAdsDidFinish.
void AdsManager::AdCallbackhandler(ShowResult result) {
    switch (result) {
        case ShowResult::Failed: Log("I swear this has never happened to me before"); break;
        case ShowResult::Skipped: Log("Ad skipped. Son, I am dissapointed in you"); break;
        case ShowResult::Finished: Log("Ad Finished. Rewarding player..."); break;
    }
}

void AdsManager::ShowNativeAd() {
    auto* store = world().Get<engine::storage::SettingsStore>();
    // Nothing shows until the stored consent is exactly 1, the value ShowPrivacyLink writes.
    if (!store || store->GetInt(game::core::keys::Consent) != 1 || !ad) return;
    try {
        ad->ShowNativeBanner(nativeid, kNativeX, kNativeY, kNativeWidth, kNativeHeight, kNativeBannerName);
    } catch (const std::exception&) {
        // The plug-in's failures never reach the game.
    }
}

// Opening the policy is what records consent. It is stored even when no opener is installed.
void AdsManager::ShowPrivacyLink() {
    OpenLink(PrivacyLink);
    if (auto* store = world().Get<engine::storage::SettingsStore>()) store->SetInt(game::core::keys::Consent, 1);
}

void AdsManager::OpenMoreAppsLink() { OpenLink(MoreAppsLink); }

void AdsManager::rateUsApp() { OpenLink(RateusLink); }

void AdsManager::OpenLink(const std::string& url) {
    if (auto* opener = world().Get<UrlOpener>()) opener->Open(url);
}

void AdsManager::RequestBannerad() {
    auto* kestrel = world().Get<KestrelAds>();
    if (!kestrel) return;
    // The cast carries the bare number across, so AdPosition and BannerPosition must give the same
    // position the same value.
    bannerView = kestrel->NewBanner(KestrelBannerid, static_cast<BannerPosition>(adPosition));
    bannerView->LoadAd(AdRequest{});
}

void AdsManager::DestroyNative() {
    if (ad) ad->RemoveNativeBanner(kNativeBannerName);
}

// Goes through the native banner plug-in, independent of the interstitial that RequestInterstitial
// loads.
void AdsManager::ShowKestrelInterstitial() {
    if (ad) ad->ShowInterstitial();
}

// The menu name becomes the event name; the parameter is the same constant for every menu.
void AdsManager::LumenScreenChecker(const std::string& menuName) {
    if (auto* analytics = world().Get<Analytics>()) analytics->LogEvent(menuName, "percent", 0.4f);
}

void AdsManager::onNativeBannerEvent(const std::string& eventName, const std::string& msg) {
    Log("handler onKestrelNativeBannerEvent---" + eventName + "   " + msg);
}

void AdsManager::OnTokenReceived(const std::string&) {
    // The token is a secret of this device: its value stays out of the log.
    Log("Received a registration token");
}

void AdsManager::OnMessageReceived(const PushMessage& message) {
    Log("Received a new message from: " + message.from);
}

// Names the fields and operations that can be reached by text. Consent and the links are not among
// the fields, since ApplyLinks derives them from AndroidLink and the project settings.
KINETIC_TYPE(AdsManager, engine::core::Behaviour) {
    t.field("appId", &AdsManager::appId);
    t.field("KestrelIDInit", &AdsManager::KestrelIDInit);
    t.field("KestrelBannerid", &AdsManager::KestrelBannerid);
    t.field("nativeid", &AdsManager::nativeid);
    t.field("idReward", &AdsManager::idReward);
    t.field("vesperAdID", &AdsManager::vesperAdID);
    t.field("NativeAdPosition", &AdsManager::NativeAdPosition);
    t.field("adPosition", &AdsManager::adPosition);
    t.field("EnableTestAds", &AdsManager::EnableTestAds);
    t.field("AndroidLink", &AdsManager::AndroidLink);
    t.op("ShowKestrel", &AdsManager::ShowKestrel);
    t.op("ShowVesperAd", &AdsManager::ShowVesperAd);
    t.op("Kestrel_Reward_Video_Show", &AdsManager::Kestrel_Reward_Video_Show);
    t.op("ShowVesperRewardedVideo", &AdsManager::ShowVesperRewardedVideo);
    t.op("ShowNativeAd", &AdsManager::ShowNativeAd);
    t.op("ShowPrivacyLink", &AdsManager::ShowPrivacyLink);
    t.op("OpenMoreAppsLink", &AdsManager::OpenMoreAppsLink);
    t.op("rateUsApp", &AdsManager::rateUsApp);
    t.op("RequestBannerad", &AdsManager::RequestBannerad);
    t.op("DestroyNative", &AdsManager::DestroyNative);
    t.op("ShowKestrelInterstitial", &AdsManager::ShowKestrelInterstitial);
    t.op("LumenScreenChecker", &AdsManager::LumenScreenChecker);
    t.op("RequestInterstitial", &AdsManager::RequestInterstitial);
    t.op("RequestRewardAd", &AdsManager::RequestRewardAd);
}

}  // namespace game::ads
