/*
 * Simulates advert, push and analytics services inside the process. Load requests are queued as
 * closures in one list; OnLateFrame takes that list, delivers the results, then advances the
 * running video. Full-screen adverts of every service go up through ShowFullScreen and are taken
 * down by End, which calls back to whoever asked. Native banners bypass the queue and answer
 * within the call. The constructor gives the world raw pointers into Impl, and the destructor
 * withdraws them before Impl is freed.
 */
#include "engine/services/LocalAdServices.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "engine/core/World.h"
#include "engine/services/Analytics.h"
#include "engine/services/KestrelAds.h"
#include "engine/services/KestrelNativeBanners.h"
#include "engine/services/TestAdOverlay.h"
#include "engine/services/VesperAds.h"
#include "engine/ui/Text.h"

namespace engine::services {

namespace {

constexpr std::string_view kDefaultPlacement = "video";

std::string Placement(std::string_view placement) {
    return std::string(placement.empty() ? kDefaultPlacement : placement);
}

}  // namespace

// Holds all the state, with the service objects nested so that each reaches it through an Impl
// reference. They are declared last, so the queue, options and advert state exist before them and
// are destroyed after them. Impl must stay at one address: the services, the world and queued
// closures keep pointers into it.
struct LocalAdServices::Impl {
    core::World& world;
    LocalAdOptions options;
    int loadRequests = 0;
    // Load results, delivered at the end of the frame.
    std::vector<std::function<void()>> pending;

    // The one full-screen advert.
    struct FullScreen {
        core::Ref<core::GameObject> overlay;
        bool video = false;
        float remaining = 0;
        std::string status;  // "Reward in" / "Video ends in"
        std::function<void(bool watched)> ended;
    } shown;
    std::vector<core::Ref<core::GameObject>> strips;
    std::map<std::string, core::Ref<core::GameObject>, std::less<>> natives;

    explicit Impl(core::World& w, LocalAdOptions o) : world(w), options(o) {}

    void Log(const std::string& line) { world.log().Line("test adverts: " + line); }

    // Reports a load's outcome at the end of the frame: `done(true)` when it loaded.
    void Load(const std::string& what, std::function<void(bool)> done) {
        ++loadRequests;
        // The outcome is fixed when the load is asked for: calling SetFailLoading later in the
        // frame does not change loads already queued.
        const bool ok = !options.failLoading;
        pending.push_back([this, what, ok, done = std::move(done)] {
            if (!ok) Log(what + " failed to load (told to fail)");
            done(ok);
        });
    }

    bool Showing() const { return static_cast<bool>(shown.overlay); }

    // Puts up a full-screen advert; false when one is already up. A video counts down
    // under `status` ("Reward in 3 s").
    bool ShowFullScreen(const std::string& title, const std::string& detail, std::string status,
                        std::function<void(bool watched)> ended) {
        if (Showing()) {
            Log(title + " not shown: another advert is on the screen");
            return false;
        }
        // An empty status marks an advert without a countdown: Tick leaves it alone and it waits
        // for its button. Set before the overlay is built, since the button's label depends on it.
        shown.video = !status.empty();
        shown.remaining = options.videoSeconds;
        shown.status = std::move(status);
        shown.ended = std::move(ended);
        shown.overlay = &TestAdOverlay::FullScreen(world, title, detail,
                                                   {shown.video ? "Skip" : "Close", [this] { End(!shown.video); }});
        Log(title + " shown");
        UpdateStatus();
        return true;
    }

    // Rounds up, so the count starts at the full length and shows 1 until time runs out: 4.2 gives
    // "5 s", 0.3 gives "1 s".
    void UpdateStatus() {
        if (!shown.video || !shown.overlay) return;
        if (ui::Text* t = TestAdOverlay::Status(*shown.overlay))
            t->text = shown.status + " " + std::to_string(static_cast<int>(std::ceil(shown.remaining))) + " s";
    }

    // Takes the advert down and tells its service how it ended.
    void End(bool watched) {
        if (!Showing()) return;
        world.Destroy(*shown.overlay);
        // Cleared before the callback runs, so Showing() is already false and a handler can put up
        // the next advert.
        shown.overlay = nullptr;
        Log(watched ? "advert watched to the end" : shown.video ? "advert skipped" : "advert closed");
        // Moved to a local first: the handler may call ShowFullScreen, which assigns shown.ended
        // while the old function is still running.
        if (auto ended = std::move(shown.ended)) ended(watched);
    }

    void Tick(float seconds) {
        if (!shown.video || !Showing()) return;
        shown.remaining -= seconds;
        UpdateStatus();
        if (shown.remaining <= 0) End(true);
    }

    void DropStrip(core::Ref<core::GameObject>& strip) {
        if (strip) world.Destroy(*strip);
        strip = nullptr;
    }

    // ---- Kestrel -------------------------------------------------------------

    class Interstitial final : public KestrelInterstitial {
    public:
        Interstitial(Impl& m, std::string unit) : m_(m), unit_(std::move(unit)) {}
        void LoadAd(const AdRequest&) override {
            // Captures the shared flag and not `this`, so the result has somewhere to go after the
            // interstitial is deleted. A failed reload also clears an earlier success.
            m_.Load("Kestrel interstitial", [state = state_](bool ok) { *state = ok; });
        }
        bool IsLoaded() const override { return *state_; }
        void Show() override {
            if (!*state_) return;
            // Spent only if it really went up: when refused because another advert is showing, it
            // stays loaded for a later Show.
            if (m_.ShowFullScreen("Kestrel interstitial", "unit " + unit_, "", {})) *state_ = false;
        }

    private:
        Impl& m_;
        std::string unit_;
        // Shared with a pending load, which may outlive the interstitial.
        std::shared_ptr<bool> state_ = std::make_shared<bool>(false);
    };

    // The strip's Ref is shared with the queued load, which puts the strip up when it is
    // delivered. The destructor reaches through m_, so a banner must be destroyed before the
    // LocalAdServices that made it.
    class Banner final : public KestrelBanner {
    public:
        Banner(Impl& m, std::string unit, BannerPosition position) : m_(m), unit_(std::move(unit)), position_(position) {}
        ~Banner() override { m_.DropStrip(*strip_); }
        void LoadAd(const AdRequest&) override {
            m_.Load("Kestrel banner " + unit_, [&m = m_, strip = strip_, position = position_](bool ok) {
                if (!ok || *strip) return;
                *strip = &TestAdOverlay::Banner(m.world, "Kestrel banner", position);
                m.strips.push_back(*strip);
            });
        }

    private:
        Impl& m_;
        std::string unit_;
        BannerPosition position_;
        std::shared_ptr<core::Ref<core::GameObject>> strip_ = std::make_shared<core::Ref<core::GameObject>>();
    };

    // Goes from idle to loading to loaded, and back to idle once shown. It lives inside Impl, so
    // queued loads and the advert's end callback can capture `this`.
    class RewardedVideo final : public KestrelRewardedVideo {
    public:
        explicit RewardedVideo(Impl& m) : m_(m) {}
        void LoadAd(const AdRequest&, const std::string& unitId) override {
            unit_ = unitId;
            if (loading_ || loaded_) return;  // one video at a time, as the service keeps it
            loading_ = true;
            m_.Load("Kestrel rewarded video", [this](bool ok) {
                // Both flags are settled before the event is raised: an onAdLoaded handler can
                // call Show at once, and an onAdFailedToLoad handler can call LoadAd, which queues
                // a retry for the next frame.
                loading_ = false;
                loaded_ = ok;
                (ok ? onAdLoaded : onAdFailedToLoad).Raise();
            });
        }
        bool IsLoaded() const override { return loaded_; }
        void Show() override {
            if (!loaded_) return;
            const bool shown = m_.ShowFullScreen("Kestrel rewarded video", "unit " + unit_, "Reward in", [this](bool watched) {
                if (watched) onAdRewarded.Raise();
                onAdClosed.Raise();
            });
            // End comes from a later tick or button press, so this is already false when
            // onAdClosed is raised and a handler there can load the next video.
            if (shown) loaded_ = false;
        }

    private:
        Impl& m_;
        std::string unit_;
        bool loading_ = false, loaded_ = false;
    };

    class Kestrel final : public KestrelAds {
    public:
        explicit Kestrel(Impl& m) : m_(m), rewarded_(m) {}
        void Initialize(const std::string& appId) override { m_.Log("Kestrel ready for application " + appId); }
        std::unique_ptr<KestrelInterstitial> NewInterstitial(const std::string& unitId) override {
            return std::make_unique<Interstitial>(m_, unitId);
        }
        std::unique_ptr<KestrelBanner> NewBanner(const std::string& unitId, BannerPosition position) override {
            return std::make_unique<Banner>(m_, unitId, position);
        }
        KestrelRewardedVideo& rewardedVideo() override { return rewarded_; }

    private:
        Impl& m_;
        RewardedVideo rewarded_;
    };

    class NativeBanners final : public KestrelNativeBanners {
    public:
        explicit NativeBanners(Impl& m) : m_(m) {}
        void Initialize() override { initialised_ = true; }
        void ShowNativeBanner(const std::string& unitId, float x, float y, float width, float height,
                              const std::string& instanceName) override {
            if (!initialised_) throw NativeBannerError("the native-banner plug-in is not initialised");
            // Checked before the old banner is removed, so a failed refresh leaves the earlier
            // strip of that name on the screen.
            if (m_.options.failLoading) {
                ++m_.loadRequests;
                onNativeBannerEvent.Raise("onAdFailedToLoad", instanceName);
                throw NativeBannerError("native banner " + instanceName + " of unit " + unitId +
                                        " failed to load (told to fail)");
            }
            ++m_.loadRequests;
            // A name holds one strip. Without this the old one would stay on the screen with no
            // map entry left to remove it by.
            RemoveNativeBanner(instanceName);
            auto& strip = TestAdOverlay::Strip(m_.world, "Kestrel native banner", {x, y}, {width, height});
            m_.natives[instanceName] = &strip;
            onNativeBannerEvent.Raise("onAdLoaded", instanceName);
        }
        void RemoveNativeBanner(const std::string& instanceName) override {
            auto it = m_.natives.find(instanceName);
            if (it == m_.natives.end()) return;
            m_.DropStrip(it->second);
            m_.natives.erase(it);
        }
        void ShowInterstitial() override {
            m_.ShowFullScreen("Kestrel native-plug-in interstitial", "the plug-in's own interstitial", "", {});
        }

    private:
        Impl& m_;
        bool initialised_ = false;
    };

    // ---- Vesper --------------------------------------------------------------

    class Vesper final : public VesperAds {
    public:
        explicit Vesper(Impl& m) : m_(m) {}
        void Initialize(const std::string& gameId, bool testMode) override {
            // Readiness arrives with the queued result; after a first Initialize, Show reports
            // Failed until then. Showing a video does not clear it, so one Initialize serves
            // repeated videos.
            m_.Load("Vesper", [this](bool ok) { ready_ = ok; });
            m_.Log("Vesper ready for game \"" + gameId + "\"" + (testMode ? " in test mode" : ""));
        }
        // The placement makes no difference. failLoading is read live here, so switching it on
        // also stops a service that had become ready.
        bool IsReady(std::string_view) const override { return ready_ && !m_.options.failLoading && !m_.Showing(); }
        void Show(std::string_view placement, ResultCallback onResult) override {
            const std::string title = "Vesper video \"" + Placement(placement) + "\"";
            const bool shown = IsReady(placement) &&
                               m_.ShowFullScreen(title, "Vesper test mode", "Video ends in", [onResult](bool watched) {
                                   if (onResult) onResult(watched ? ShowResult::Finished : ShowResult::Skipped);
                               });
            if (shown) return;
            // As the service does, a placement that cannot show reports so afterwards.
            m_.pending.push_back([this, title, onResult] {
                m_.Log(title + " failed: not ready");
                if (onResult) onResult(ShowResult::Failed);
            });
        }

    private:
        Impl& m_;
        bool ready_ = false;
    };

    class Push final : public PushMessaging {};

    class LogAnalytics final : public Analytics {
    public:
        explicit LogAnalytics(Impl& m) : m_(m) {}
        void LogEvent(std::string_view name, std::string_view parameter, float value) override {
            m_.world.log().Line("analytics: " + std::string(name) + " (" + std::string(parameter) + " = " +
                                std::to_string(value) + ")");
        }

    private:
        Impl& m_;
    };

    Kestrel kestrel{*this};
    NativeBanners native{*this};
    Vesper vesper{*this};
    Push push;
    LogAnalytics analytics{*this};
};

LocalAdServices::LocalAdServices(core::World& world, LocalAdOptions options)
    : impl_(std::make_unique<Impl>(world, options)) {
    world.Provide<KestrelAds>(&impl_->kestrel);
    world.Provide<KestrelNativeBanners>(&impl_->native);
    world.Provide<VesperAds>(&impl_->vesper);
    world.Provide<PushMessaging>(&impl_->push);
    world.Provide<Analytics>(&impl_->analytics);
}

LocalAdServices::~LocalAdServices() {
    core::World& w = impl_->world;
    // Each service is withdrawn only if the world still holds this one; a replacement provided
    // later by someone else is left in place.
    if (w.Get<KestrelAds>() == &impl_->kestrel) w.Provide<KestrelAds>(nullptr);
    if (w.Get<KestrelNativeBanners>() == &impl_->native) w.Provide<KestrelNativeBanners>(nullptr);
    if (w.Get<VesperAds>() == &impl_->vesper) w.Provide<VesperAds>(nullptr);
    if (w.Get<PushMessaging>() == &impl_->push) w.Provide<PushMessaging>(nullptr);
    if (w.Get<Analytics>() == &impl_->analytics) w.Provide<Analytics>(nullptr);
}

void LocalAdServices::SetFailLoading(bool fail) { impl_->options.failLoading = fail; }
bool LocalAdServices::failLoading() const { return impl_->options.failLoading; }
int LocalAdServices::loadRequests() const { return impl_->loadRequests; }

core::GameObject* LocalAdServices::fullScreenAdvert() const { return impl_->shown.overlay.get(); }

int LocalAdServices::stripCount() const {
    // Pruning is possible in a const method because constness stops at the impl_ pointer.
    std::erase_if(impl_->strips, [](const core::Ref<core::GameObject>& s) { return !s; });
    int natives = 0;
    for (const auto& [name, strip] : impl_->natives) natives += static_cast<bool>(strip);
    return static_cast<int>(impl_->strips.size()) + natives;
}

core::GameObject* LocalAdServices::nativeBanner(std::string_view instanceName) const {
    auto it = impl_->natives.find(instanceName);
    return it == impl_->natives.end() ? nullptr : it->second.get();
}

void LocalAdServices::ReceivePushToken(const std::string& token) { impl_->push.onTokenReceived.Raise(token); }
void LocalAdServices::ReceivePushMessage(const PushMessage& message) { impl_->push.onMessageReceived.Raise(message); }

void LocalAdServices::OnLateFrame(core::World& world) {
    Impl& m = *impl_;
    // Results may ask for new loads: those wait for the next frame.
    auto due = std::move(m.pending);
    m.pending.clear();
    // Runs over the local list because a callback may push to m.pending, and growing the vector
    // being looped over would invalidate the loop.
    for (auto& f : due) f();
    // Runs after the results, so a video started by one of them already loses this frame's time.
    // The cap keeps one long stall from finishing a video: 5 s takes at least five ticks.
    m.Tick(std::min(world.time().unscaledDeltaTime, 1.0f));
}

}  // namespace engine::services
