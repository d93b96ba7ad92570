#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/services/KestrelAds.h"

namespace engine::ui {
class Text;
}

namespace game::ads {

// One Kestrel rewarded video with a status label, for a scene without the ad manager.
// A failed load only tries to show and says "Ads loading"; it asks for no new video.
class rewardvideo : public engine::core::Behaviour {
public:
    static inline rewardvideo* reward_video = nullptr;  // the one started last
    // The video granted its reward.
    static inline engine::core::Event<> onRewardedAd;

    engine::services::KestrelRewardedVideo* rewardBasedVideo = nullptr;
    engine::core::Ref<engine::ui::Text> txt;
    std::string idApp{engine::services::KestrelAds::kTestAppId};
    std::string idReward{engine::services::KestrelAds::kTestRewarded};

    void Start() override;
    void OnDestroy() override;

    void RequestRewardAd();
    void ShowRewardAd();

    void HandleRewardBasedVideoFailedToLoad();
    void HandleRewardBasedVideoRewarded();
    void HandleRewardBasedVideoClosed();

private:
    void SetText(const char* text);
    engine::core::Event<>::Subscription failed_, rewarded_, closed_;
};

}  // namespace game::ads
