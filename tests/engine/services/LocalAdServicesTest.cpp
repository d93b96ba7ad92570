// The local advert services: marked test adverts on the screen, results through the
// callbacks a real service uses, and loads that can be told to fail.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/services/Analytics.h"
#include "engine/services/KestrelAds.h"
#include "engine/services/KestrelNativeBanners.h"
#include "engine/services/LocalAdServices.h"
#include "engine/services/VesperAds.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine::services {
namespace {

constexpr float kFrame = 1.0f / 60;

// A headless world with the input rig, the UI (1280 x 720, canvas scale 1) and the
// local services.
struct AdsWorld {
    std::unique_ptr<core::World> world;
    input::Input* input = nullptr;
    ui::UiSystem* ui = nullptr;
    LocalAdServices* ads = nullptr;
    std::vector<std::string> heard;  // what the services reported, in order

    // The subscriptions hold this, so a fixture must stay where it was built: after a move they
    // would still write to the old object. They come last because kestrel() dereferences what the
    // world returns, which needs the services installed.
    explicit AdsWorld(LocalAdOptions options = {}) {
        world = std::make_unique<core::World>(
            core::WorldConfig{.contentDir = core::DefaultContentDir(), .headless = true});
        world->log().SetEcho(false);
        world->log().SetCapture(true);
        input = &world->AddSubsystem<input::Input>(*world);
        ui = &world->AddSubsystem<ui::UiSystem>(*world);
        ads = &world->AddSubsystem<LocalAdServices>(*world, options);
        KestrelRewardedVideo& v = kestrel().rewardedVideo();
        v.onAdLoaded.Subscribe([this] { heard.push_back("loaded"); });
        v.onAdFailedToLoad.Subscribe([this] { heard.push_back("failed"); });
        v.onAdRewarded.Subscribe([this] { heard.push_back("rewarded"); });
        v.onAdClosed.Subscribe([this] { heard.push_back("closed"); });
    }
    KestrelAds& kestrel() { return *world->Get<KestrelAds>(); }
    VesperAds& vesper() { return *world->Get<VesperAds>(); }
    KestrelNativeBanners& native() { return *world->Get<KestrelNativeBanners>(); }

    void Frames(int n) { world->Run(n, kFrame); }
    // Adding a half rounds to the nearest frame, because dividing by the inexact float 1/60 can
    // land just under a whole number: 2 s gives 120 frames and 3.1 s gives 186.
    void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }

    // The full-screen advert's one button ("Skip" or "Close").
    ui::Button* AdvertButton(const char* label) {
        core::GameObject* overlay = ads->fullScreenAdvert();
        // A null result means either that no advert is showing or that it has no button with this
        // label.
        if (!overlay) return nullptr;
        core::Transform* b = overlay->transform().Find(std::string("Backdrop/") + label);
        return b ? b->gameObject().GetComponent<ui::Button>() : nullptr;
    }
    // Scans every object in the world and keeps the texts under root. The bar after each text
    // stops a search phrase from matching across two neighbouring labels.
    std::string Texts(core::GameObject& root) {
        std::string all;
        for (auto& o : world->objects())
            if (o->transform().IsChildOf(root.transform()))
                if (auto* t = o->GetComponent<ui::Text>()) all += t->text + "|";
        return all;
    }
};

// One way for a rewarded video to end. heard is the full expected callback sequence, and name
// becomes the test's suffix, so it may hold only letters, digits and underscores.
struct VideoEnd {
    const char* name;
    bool watch;
    std::vector<std::string> heard;
};

class KestrelRewardedVideoTest : public ::testing::TestWithParam<VideoEnd> {};

TEST_P(KestrelRewardedVideoTest, ReportsTheEndThroughTheServiceCallbacks) {
    AdsWorld w;
    KestrelRewardedVideo& video = w.kestrel().rewardedVideo();
    video.LoadAd({}, "unit/1");
    EXPECT_FALSE(video.IsLoaded()) << "a load completes at the end of the frame";
    w.Frames(1);
    ASSERT_TRUE(video.IsLoaded());
    video.Show();
    core::GameObject* overlay = w.ads->fullScreenAdvert();
    ASSERT_TRUE(overlay);
    EXPECT_FALSE(video.IsLoaded()) << "a shown video is spent";
    const std::string texts = w.Texts(*overlay);
    EXPECT_NE(texts.find("TEST ADVERT"), std::string::npos) << texts;
    EXPECT_NE(texts.find("Kestrel rewarded video"), std::string::npos) << texts;
    // Two seconds in, three remain, so the video lasts five; overlay can still be read because the
    // advert has not ended.
    w.Seconds(2);
    EXPECT_NE(w.Texts(*overlay).find("Reward in 3 s"), std::string::npos) << w.Texts(*overlay);
    if (GetParam().watch) {
        // 120 frames have run and 186 more make 306, just past the 300 of a five-second video.
        w.Seconds(3.1f);
    } else {
        ASSERT_TRUE(w.AdvertButton("Skip"));
        w.AdvertButton("Skip")->Click();
    }
    w.Frames(1);
    EXPECT_EQ(w.ads->fullScreenAdvert(), nullptr);
    // The whole list is compared, so a skipped video that still reported a reward would fail, as
    // would closed arriving before rewarded.
    EXPECT_EQ(w.heard, GetParam().heard);
}

INSTANTIATE_TEST_SUITE_P(
    LocalAdServices, KestrelRewardedVideoTest,
    ::testing::Values(VideoEnd{"WatchedToTheEnd", true, {"loaded", "rewarded", "closed"}},
                      VideoEnd{"Skipped", false, {"loaded", "closed"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LocalAdServices, VesperVideosEndFinishedOrSkippedAndFailWhenNotReady) {
    AdsWorld w;
    std::vector<ShowResult> results;
    const auto record = [&](ShowResult r) { results.push_back(r); };
    w.vesper().Show("rewardedVideo", record);  // before the service is up
    w.vesper().Initialize("game-1", true);
    w.Frames(1);
    ASSERT_TRUE(w.vesper().IsReady());
    // The early Show is answered with Failed through its callback and is not kept for later: once
    // the service is up, no advert is showing.
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});

    w.vesper().Show("rewardedVideo", record);
    ASSERT_TRUE(w.ads->fullScreenAdvert());
    EXPECT_FALSE(w.vesper().IsReady()) << "nothing else shows over a showing advert";
    w.vesper().Show("", record);  // a second one meanwhile fails
    // Six seconds outlast the first video, which ends as Finished despite the refused second
    // request and frees the screen for the next Show.
    w.Seconds(6);
    w.vesper().Show("", record);
    w.AdvertButton("Skip")->Click();
    // In order: Show before Initialize, Show over a running advert, the video left to play, the
    // video skipped. No frame runs after the click, so Skipped must be reported from within it.
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Failed, ShowResult::Failed, ShowResult::Finished,
                                                 ShowResult::Skipped}));
}

TEST(LocalAdServices, TheCloseButtonTakesATapAndTheAdvertBlocksTheGameBelow) {
    AdsWorld w;
    auto interstitial = w.kestrel().NewInterstitial("unit/2");
    interstitial->LoadAd({});
    w.Frames(1);
    ASSERT_TRUE(interstitial->IsLoaded());
    interstitial->Show();
    ASSERT_TRUE(w.ads->fullScreenAdvert());
    EXPECT_FALSE(interstitial->IsLoaded());
    // Anywhere on the screen hits the advert, not the game.
    const auto hit = w.ui->Raycast({400, 650});
    ASSERT_TRUE(hit && hit->target);
    EXPECT_TRUE(hit->target->transform().IsChildOf(w.ads->fullScreenAdvert()->transform()));
    // The Close button, top right and finger-sized: 220 x 96 at 24 from the corner.
    const long frame = static_cast<long>(w.world->time().frameCount);
    // The tap lands on the button's centre: x spans 1036 to 1256 (1280 - 24 - 220 to 1280 - 24),
    // middle 1146; y spans 24 to 120 from the top, middle 72. Press and release sit on successive
    // frames, and the three frames run below leave room for both.
    w.input->SetScript(input::InputScript::Parse(std::to_string(frame) + " touch down 1146 72\n" +
                                                 std::to_string(frame + 1) + " touch up\n"));
    w.Frames(3);
    EXPECT_EQ(w.ads->fullScreenAdvert(), nullptr);
    interstitial->Show();  // spent
    EXPECT_EQ(w.ads->fullScreenAdvert(), nullptr);
}

TEST(LocalAdServices, BannersSitWhereTheyAreAskedFor) {
    AdsWorld w;
    w.native().Initialize();
    w.native().ShowNativeBanner("unit/3", 30, 200, 150, 190, "defaultNativeBanner");
    core::GameObject* native = w.ads->nativeBanner("defaultNativeBanner");
    ASSERT_TRUE(native);
    w.Frames(1);
    const ui::Rect r = native->transform().Find("Frame")->gameObject().GetComponent<ui::RectTransform>()->rect();
    // From the top-left corner of the 1280 x 720 canvas (whose y runs up).
    EXPECT_FLOAT_EQ(r.x, 30);
    // The canvas measures y from the bottom, so the top edge is turned round: a bottom edge at 330
    // plus the height 190 is 520, and 720 - 520 gives the requested 200.
    EXPECT_FLOAT_EQ(720 - (r.y + r.height), 200);
    EXPECT_FLOAT_EQ(r.width, 150);
    EXPECT_FLOAT_EQ(r.height, 190);

    auto banner = w.kestrel().NewBanner("unit/4", BannerPosition::Bottom);
    banner->LoadAd({});
    w.Frames(1);
    EXPECT_EQ(w.ads->stripCount(), 2);
    w.native().RemoveNativeBanner("defaultNativeBanner");
    // The handle owns the banner: letting go of it takes the strip off the screen, with no
    // separate hide call.
    banner.reset();
    w.Frames(1);
    EXPECT_EQ(w.ads->nativeBanner("defaultNativeBanner"), nullptr);
    EXPECT_EQ(w.ads->stripCount(), 0);
}

TEST(LocalAdServices, ToldToFailEveryLoadFailsTheWayARealOneDoes) {
    AdsWorld w({.failLoading = true});
    w.kestrel().rewardedVideo().LoadAd({}, "unit/1");
    auto interstitial = w.kestrel().NewInterstitial("unit/2");
    interstitial->LoadAd({});
    auto banner = w.kestrel().NewBanner("unit/4", BannerPosition::Top);
    banner->LoadAd({});
    std::vector<std::string> nativeEvents;
    w.native().onNativeBannerEvent.Subscribe(
        [&](const std::string& e, const std::string& msg) { nativeEvents.push_back(e + " " + msg); });
    w.native().Initialize();
    // This load fails by throwing at once, and it also raises the event checked below, which is
    // why the subscription comes first.
    EXPECT_THROW(w.native().ShowNativeBanner("unit/3", 30, 200, 150, 190, "n"), NativeBannerError);
    w.vesper().Initialize("game-1", true);
    w.Frames(1);
    EXPECT_EQ(w.heard, std::vector<std::string>{"failed"});
    EXPECT_FALSE(interstitial->IsLoaded());
    EXPECT_FALSE(w.vesper().IsReady());
    EXPECT_EQ(w.ads->stripCount(), 0);
    EXPECT_EQ(nativeEvents, std::vector<std::string>{"onAdFailedToLoad n"});
    // One request each from the rewarded video, the interstitial, the banner, the native banner
    // and Vesper; failed loads count too.
    EXPECT_EQ(w.ads->loadRequests(), 5);

    w.ads->SetFailLoading(false);
    w.kestrel().rewardedVideo().LoadAd({}, "unit/1");
    w.Frames(1);
    // The same video object loads once failing is switched off; heard keeps growing, so the
    // earlier failure stays in front.
    EXPECT_EQ(w.heard, (std::vector<std::string>{"failed", "loaded"}));
}

TEST(LocalAdServices, AnalyticsGoToTheLog) {
    AdsWorld w;
    w.world->Get<Analytics>()->LogEvent("MainMenu", "percent", 0.4f);
    // The text stops after 0.4 so that trailing digits in the printed float do not matter.
    EXPECT_TRUE(w.world->log().Contains("analytics: MainMenu (percent = 0.4"));
}

}  // namespace
}  // namespace engine::services
