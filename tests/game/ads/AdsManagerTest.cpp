// The ad manager against the local advert services, in the game's headless world.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/services/KestrelAds.h"
#include "engine/services/LocalAdServices.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/ads/rewardvideo.h"
#include "game/core/GameFloor.h"
#include "tests/game/maps/HeadlessGame.h"

namespace game::ads {
namespace {

using engine::core::Json;
using engine::services::KestrelAds;

// The frame length in seconds that the helpers below hand to the world, so simulated time does not
// depend on real time.
constexpr float kFrame = 1.0f / 60;

// Counts how often an event is raised while the counter lives.
struct Counter {
    // The subscribed lambda captures this, so a counter has to stay at the address where it was
    // built. Unsubscribing in the destructor matters because some of the counted events are static
    // and outlive the test.
    engine::core::Event<>& event;
    engine::core::Event<>::Connection id;
    int n = 0;
    explicit Counter(engine::core::Event<>& e) : event(e), id(e.Subscribe([this] { ++n; })) {}
    ~Counter() { event.Unsubscribe(id); }
};

// Each test gets a fresh headless game. Load puts an ad manager into it, Frames and Seconds let
// simulated time pass, and the advert service reference lets a test make loads fail or look at
// what is on screen.
class AdsManagerTest : public ::testing::Test {
protected:
    AdsManagerTest() : ads(*game.world->Get<engine::services::LocalAdServices>()) {}

    // A scene with an ad manager of `fields` (JSON members after its type).
    AdsManager& Load(const std::string& fields = "", const std::string& name = "Ads") {
        // The extra fields are spliced in behind the type, so they must be JSON members without a
        // leading comma.
        game.world->scenes().LoadNowFromJson(
            Json::parse(R"({"objects": [{"name": "Ads", "components": [{"type": "AdsManager")" +
                        (fields.empty() ? "" : ", " + fields) + "}]}]}"),
            name);
        // This is the registered manager, which need not be the one just loaded: after a second
        // Load it is still the first.
        AdsManager* m = AdsManager::adsManager;
        EXPECT_TRUE(m);
        Frames(2);  // started, and its first loads answered
        return *m;
    }
    void Frames(int n) { game.world->Run(n, kFrame); }
    // Adding a half rounds to the nearest frame, so a quotient slightly under a whole number does
    // not lose one: Seconds(6) runs 360 frames.
    void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }
    bool Logged(const std::string& line) const { return game.world->log().Contains(line); }
    int LogCount(const std::string& line) const {
        int n = 0;
        // Counts lines equal to the whole text; a line that merely contains it does not count.
        for (const auto& l : game.world->log().lines()) n += l == line;
        return n;
    }
    engine::storage::SettingsStore& store() { return *game.world->Get<engine::storage::SettingsStore>(); }
    // Presses the Skip button of the advert on screen. It returns void because ASSERT_TRUE leaves
    // the function with a plain return.
    void Skip() {
        auto* overlay = ads.fullScreenAdvert();
        ASSERT_TRUE(overlay);
        overlay->transform().Find("Backdrop/Skip")->gameObject().GetComponent<engine::ui::Button>()->Click();
    }

    // The game has to be declared before the reference below, because members are initialised in
    // this order and the reference is taken from the game's world.
    mapstest::HeadlessGame game;
    engine::services::LocalAdServices& ads;
};

TEST_F(AdsManagerTest, StartsItsServicesAndKeepsAnInterstitialAndARewardedVideoLoaded) {
    AdsManager& m = Load(R"("NativeAdPosition": "BOTTOM_CENTER", "vesperAdID": "1234567")");
    // The position name from the scene is turned into a number: BOTTOM_CENTER becomes 8.
    EXPECT_EQ(m.NativeAdinteger, 8);
    EXPECT_TRUE(Logged("Native Ad position is: 8"));
    EXPECT_TRUE(Logged("NativeCalled"));
    ASSERT_TRUE(m.interstitial && m.rewardBasedVideo);
    EXPECT_TRUE(m.interstitial->IsLoaded());
    EXPECT_TRUE(m.rewardBasedVideo->IsLoaded());
    EXPECT_EQ(m.myPlacementId, "rewardedVideo");
    EXPECT_EQ(game::core::GameFloor::Of(*game.world).ads.get(), &m) << "the menus and levels reach it there";
}

TEST_F(AdsManagerTest, TestModeUsesThePublishedTestIdentifiers) {
    // The scene supplies its own app and interstitial identifiers, so the checks show that test
    // mode replaces configured values and also fills in those left out.
    AdsManager& m = Load(R"("EnableTestAds": true, "appId": "pub-9~1", "KestrelIDInit": "pub-9/2")");
    EXPECT_EQ(m.appId, KestrelAds::kTestAppId);
    EXPECT_EQ(m.KestrelIDInit, KestrelAds::kTestInterstitial);
    EXPECT_EQ(m.KestrelBannerid, KestrelAds::kTestBanner);
    EXPECT_EQ(m.nativeid, KestrelAds::kTestNative);
    EXPECT_EQ(m.idReward, KestrelAds::kTestRewarded);
}

struct AccountCase {
    int account;
    int consent;
    const char* moreApps;
    const char* privacy;
};

// Inherits the fixture for Load and the parameter interface for the table, so each row runs in its
// own fresh game.
class AccountTest : public AdsManagerTest, public ::testing::WithParamInterface<AccountCase> {};

TEST_P(AccountTest, ThePublisherAccountPicksTheLinksAndAnUnknownOneLeavesThem) {
    const AccountCase& c = GetParam();
    AdsManager& m = Load("\"AndroidLink\": " + std::to_string(c.account));
    EXPECT_EQ(m.Consent, c.consent);
    EXPECT_EQ(m.MoreAppsLink, c.moreApps);
    EXPECT_EQ(m.PrivacyLink, c.privacy);
    // The rating link is the same for each account in the table, including the unknown one.
    EXPECT_EQ(m.RateusLink, "https://store.example.com/app/com.kinetic.game");
}

// Accounts 1 and 2 are known and set their own consent value and links. Account 7 is the unknown
// case, which keeps consent at 0.
INSTANTIATE_TEST_SUITE_P(
    AdsManager, AccountTest,
    ::testing::Values(AccountCase{1, 1, "https://store.example.com/developer/kinetic-studio",
                                  "https://kinetic.example.com/privacy"},
                      AccountCase{2, 2, "", "https://publisher.example.com/privacy"},
                      AccountCase{7, 0, "", ""}));

TEST_F(AdsManagerTest, ASecondManagerRemovesItselfAndTheFirstStaysRegistered) {
    AdsManager& first = Load("\"AndroidLink\": 1");
    // Taken after the first manager's loads have been asked for, so any rise from here on would
    // come from the second one.
    const int loads = ads.loadRequests();
    // A different account is given on purpose: if the later manager took over, Consent would read
    // 2 instead of 1.
    Load("\"AndroidLink\": 2", "Later");
    EXPECT_EQ(AdsManager::adsManager, &first);
    EXPECT_EQ(game.world->FindObjectsOfType<AdsManager>().size(), 1u);
    EXPECT_EQ(first.Consent, 1);
    EXPECT_EQ(ads.loadRequests(), loads) << "the copy asked the services for nothing";
}

TEST_F(AdsManagerTest, NativeBannerNeedsConsentAndThePrivacyLinkGivesIt) {
    AdsManager& m = Load("\"AndroidLink\": 1");
    m.ShowNativeAd();
    EXPECT_EQ(ads.nativeBanner("defaultNativeBanner"), nullptr) << "no consent stored";
    // A stored 0 must count as refusal just like a missing entry, so both cases are tried before
    // consent is given.
    store().SetInt("Consent", 0);
    m.ShowNativeAd();
    EXPECT_EQ(ads.nativeBanner("defaultNativeBanner"), nullptr);

    // One call does two things: it opens the privacy address and stores consent as 1, which is
    // what unlocks the banner below.
    m.ShowPrivacyLink();
    EXPECT_EQ(store().GetInt("Consent"), 1);
    EXPECT_EQ(game.opener.opened(), std::vector<std::string>{"https://kinetic.example.com/privacy"});
    m.ShowNativeAd();
    EXPECT_NE(ads.nativeBanner("defaultNativeBanner"), nullptr);
    EXPECT_TRUE(Logged("handler onKestrelNativeBannerEvent---onAdLoaded   defaultNativeBanner"));
    m.DestroyNative();
    EXPECT_EQ(ads.nativeBanner("defaultNativeBanner"), nullptr);

    // A failing plug-in never reaches the game.
    ads.SetFailLoading(true);
    EXPECT_NO_THROW(m.ShowNativeAd());
}

TEST_F(AdsManagerTest, VesperRewardedVideoRaisesItsEventOnlyWhenWatchedToTheEnd) {
    AdsManager& m = Load();
    Counter shown(AdsManager::onRewardedAdShown);
    Counter watched(game::core::GameFloor::Of(*game.world).rewardedVideoWatched);
    m.ShowVesperRewardedVideo();
    // Six seconds are enough for the local video to run to its end without a click.
    Seconds(6);
    EXPECT_EQ(shown.n, 1);
    EXPECT_EQ(watched.n, 1);
    EXPECT_EQ(LogCount("Rewarded Ad Completed"), 1);
    m.ShowVesperRewardedVideo();
    // Half a second in, the video is still running, so its overlay is there to be skipped.
    Frames(30);
    Skip();
    Frames(1);
    // The count is still 1 from the first video, so the skipped one raised nothing.
    EXPECT_EQ(shown.n, 1);
    EXPECT_TRUE(Logged("Rewarded Ad Skipped"));
    // Asked while another advert shows, it reports a failure.
    m.ShowKestrel();
    m.ShowVesperRewardedVideo();
    Frames(1);
    EXPECT_TRUE(Logged("Rewarded Ad Failed"));
    EXPECT_EQ(shown.n, 1);
    EXPECT_EQ(watched.n, 1);
}

TEST_F(AdsManagerTest, APlainVesperVideoRewardsNothing) {
    AdsManager& m = Load();
    Counter shown(AdsManager::onRewardedAdShown);
    Counter kestrel(AdsManager::rewarded_Kestrel_Shown);
    m.ShowVesperAd();
    Seconds(6);
    EXPECT_TRUE(Logged("Ad Finished. Rewarding player..."));
    m.ShowVesperAd();
    Skip();
    EXPECT_TRUE(Logged("Ad skipped. Son, I am dissapointed in you"));
    // Neither counter can go below zero, so a sum of 0 means that neither event was raised.
    EXPECT_EQ(shown.n + kestrel.n, 0);
}

TEST_F(AdsManagerTest, ShowKestrelShowsTheLoadedInterstitialAndAsksForTheNextAtOnce) {
    AdsManager& m = Load();
    // Kept for comparing addresses; do not dereference it after ShowKestrel, which puts another
    // interstitial in its place.
    const auto* before = m.interstitial.get();
    const int loads = ads.loadRequests();
    m.ShowKestrel();
    ASSERT_TRUE(ads.fullScreenAdvert());
    EXPECT_NE(m.interstitial.get(), before);
    EXPECT_EQ(ads.loadRequests(), loads + 1);
    ads.fullScreenAdvert()->transform().Find("Backdrop/Close")->gameObject().GetComponent<engine::ui::Button>()->Click();
    Frames(1);

    // Without a loaded interstitial, a Vesper video instead.
    ads.SetFailLoading(true);
    // The outcome is settled when the load is requested. Switching failure off before the next
    // frame therefore does not rescue this interstitial, and the assertion below relies on that.
    m.RequestInterstitial();
    ads.SetFailLoading(false);
    Frames(1);
    ASSERT_FALSE(m.interstitial->IsLoaded());
    m.ShowKestrel();
    ASSERT_TRUE(ads.fullScreenAdvert());
    // The overlay's button tells the two kinds apart: the interstitial above was dismissed with
    // Close, while a video has Skip.
    EXPECT_TRUE(ads.fullScreenAdvert()->transform().Find("Backdrop/Skip")) << "a video, not an interstitial";
}

TEST_F(AdsManagerTest, KestrelRewardedVideoRewardsOnceAndIsAskedForAgain) {
    AdsManager& m = Load();
    Counter kestrel(AdsManager::rewarded_Kestrel_Shown);
    Counter vesper(AdsManager::onRewardedAdShown);
    Counter watched(game::core::GameFloor::Of(*game.world).rewardedVideoWatched);
    m.Kestrel_Reward_Video_Show();
    Seconds(6);
    EXPECT_EQ(kestrel.n, 1);
    // The two services raise separate events, but both also raise the shared rewardedVideoWatched
    // event counted here.
    EXPECT_EQ(vesper.n, 0);
    EXPECT_EQ(watched.n, 1);
    EXPECT_TRUE(m.rewardBasedVideo->IsLoaded()) << "asked for again after the reward and the close";

    // Not loaded: the Vesper rewarded video stands in.
    ads.SetFailLoading(true);
    // The failure switch affects new loads, not the video already loaded, so this one still shows.
    // Skipping it leads to a new request, and that request fails.
    m.Kestrel_Reward_Video_Show();  // the loaded one
    Skip();
    Frames(1);
    EXPECT_FALSE(m.rewardBasedVideo->IsLoaded());
    ads.SetFailLoading(false);
    m.Kestrel_Reward_Video_Show();
    Seconds(6);
    EXPECT_EQ(kestrel.n, 1);
    EXPECT_EQ(vesper.n, 1);
    EXPECT_EQ(watched.n, 2);
}

TEST_F(AdsManagerTest, AFailingRewardedVideoIsAskedForAgainAfterAGrowingDelay) {
    ads.SetFailLoading(true);
    AdsManager& m = Load();
    // Record the real time of every load the manager asks for, for four minutes.
    std::vector<double> asked;
    // Read after Load, so the manager's initial requests are not mistaken for retries.
    int seen = ads.loadRequests();
    const double start = game.world->time().unscaledTime;
    // The expected waits add up to 1 + 2 + 4 + 8 + 16 + 32 + 60 + 60 = 183 seconds, so all eight
    // retries fit into the 240 seconds simulated here.
    for (int i = 0; i < 240 * 60; ++i) {
        Frames(1);
        if (ads.loadRequests() > seen) asked.push_back(game.world->time().unscaledTime - start);
        seen = ads.loadRequests();
    }
    // The first failure came a frame after Start; then waits of 1, 2, 4 ... 60 s.
    const double waits[] = {1, 2, 4, 8, 16, 32, 60, 60};
    ASSERT_GE(asked.size(), std::size(waits));
    double at = 0;
    for (size_t i = 0; i < std::size(waits); ++i) {
        // Each expected time builds on the previous measured one, so small frame errors do not add
        // up. If retry 0 comes at 1.0 s, its failure is counted from about 1.017 s and retry 1 is
        // expected near 3.017 s, give or take three frames.
        at += waits[i];
        EXPECT_NEAR(asked[i], at, 3 * kFrame) << "retry " << i;
        at = asked[i] + kFrame;  // its failure is reported at the end of that frame
    }
    // And once the service works again, one load ends the run of failures.
    ads.SetFailLoading(false);
    // One second more than the longest wait, so the pending retry is bound to fire in this span.
    Seconds(61);
    EXPECT_TRUE(m.rewardBasedVideo->IsLoaded());
    // A successful load resets the delay, so a later run of failures starts again from the
    // shortest wait.
    EXPECT_FLOAT_EQ(m.nextRetryDelay(), AdsManager::kFirstRetrySeconds);
}

TEST_F(AdsManagerTest, PushMessagesAndAnalyticsGoToTheLogWithoutTheToken) {
    AdsManager& m = Load();
    ads.ReceivePushToken("secret-token-7f3a");
    ads.ReceivePushMessage({.from = "news-sender", .body = "hello"});
    m.LumenScreenChecker("LevelSelection");
    // Searches every line rather than just the registration message, so the token may not turn up
    // anywhere in the log.
    for (const auto& line : game.world->log().lines()) EXPECT_EQ(line.find("secret-token-7f3a"), std::string::npos);
    EXPECT_TRUE(Logged("Received a registration token"));
    EXPECT_TRUE(Logged("Received a new message from: news-sender"));
    // The expected text stops after 0.4, so further printed digits of the value do not matter.
    EXPECT_TRUE(Logged("analytics: LevelSelection (percent = 0.4"));
}

TEST_F(AdsManagerTest, BannerOnRequestAndOutwardLinksOpenOnlyWebAddresses) {
    AdsManager& m = Load("\"AndroidLink\": 2, \"adPosition\": \"Bottom\"");
    m.RequestBannerad();
    Frames(1);
    EXPECT_EQ(ads.stripCount(), 1);
    m.OpenMoreAppsLink();  // this account has none
    m.rateUsApp();
    // Comparing the whole list also shows that the call before rateUsApp opened nothing.
    EXPECT_EQ(game.opener.opened(), std::vector<std::string>{"https://store.example.com/app/com.kinetic.game"});
}

TEST_F(AdsManagerTest, TheStandAloneRewardedVideoTriesToShowOnAFailedLoadAndAsksForNoMore) {
    ads.SetFailLoading(true);
    // The reward component finds its status label through the "#txt" reference, which names the id
    // of the first object.
    game.world->scenes().LoadNowFromJson(Json::parse(R"({"objects": [
        {"name": "Status", "id": "txt", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
        {"name": "Reward", "components": [{"type": "rewardvideo", "txt": "#txt"}]}]})"),
                                         "Reward");
    Frames(3);
    ASSERT_TRUE(rewardvideo::reward_video);
    EXPECT_EQ(rewardvideo::reward_video->txt->text, "Ads loading");
    const int loads = ads.loadRequests();
    Seconds(5);
    // Unlike the ad manager, this component does not retry by itself: five seconds after the
    // failure the request count has not moved.
    EXPECT_EQ(ads.loadRequests(), loads);

    ads.SetFailLoading(false);
    Counter rewarded(rewardvideo::onRewardedAd);
    // Recovery takes an explicit request, then a frame for the answer to arrive, and only then the
    // show call.
    rewardvideo::reward_video->RequestRewardAd();
    Frames(1);
    rewardvideo::reward_video->ShowRewardAd();
    Seconds(6);
    EXPECT_EQ(rewarded.n, 1);
    EXPECT_EQ(rewardvideo::reward_video->txt->text, "Ads Closed");
}

}  // namespace
}  // namespace game::ads
