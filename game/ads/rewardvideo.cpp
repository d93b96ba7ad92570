/*
 * Runs a load, show and reload cycle on the Kestrel service's rewarded video. Start hooks three
 * handlers to the video's events and requests the first load; a close requests the next one, and a
 * granted reward is passed on through the static event.
 */
#include "game/ads/rewardvideo.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"

namespace game::ads {

using engine::services::KestrelAds;

void rewardvideo::Start() {
    auto* kestrel = world().Get<KestrelAds>();
    if (!kestrel) return;
    rewardBasedVideo = &kestrel->rewardedVideo();
    kestrel->Initialize(idApp);
    reward_video = this;
    // The handlers are attached before the first request, so its outcome cannot be missed.
    failed_ = rewardBasedVideo->onAdFailedToLoad.Listen([this] { HandleRewardBasedVideoFailedToLoad(); });
    rewarded_ = rewardBasedVideo->onAdRewarded.Listen([this] { HandleRewardBasedVideoRewarded(); });
    closed_ = rewardBasedVideo->onAdClosed.Listen([this] { HandleRewardBasedVideoClosed(); });
    RequestRewardAd();
}

void rewardvideo::OnDestroy() {
    // The listeners capture this object, so they have to end with it.
    failed_.Reset();
    rewarded_.Reset();
    closed_.Reset();
    // If another instance has started since, the pointer is already its own and stays.
    if (reward_video == this) reward_video = nullptr;
}

void rewardvideo::RequestRewardAd() {
    if (rewardBasedVideo) rewardBasedVideo->LoadAd(engine::services::AdRequest{}, idReward);
}

void rewardvideo::ShowRewardAd() {
    // Without a loaded video the call does nothing, and the caller is not told.
    if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) rewardBasedVideo->Show();
}

void rewardvideo::HandleRewardBasedVideoFailedToLoad() {
    ShowRewardAd();
    SetText("Ads loading");
}

void rewardvideo::HandleRewardBasedVideoRewarded() {
    onRewardedAd.Raise();
    SetText("Ads Completed");
}

void rewardvideo::HandleRewardBasedVideoClosed() {
    RequestRewardAd();
    SetText("Ads Closed");
}

void rewardvideo::SetText(const char* text) {
    if (txt) txt->text = text;
}

KINETIC_TYPE(rewardvideo, engine::core::Behaviour) {
    t.field("txt", &rewardvideo::txt);
    t.field("idApp", &rewardvideo::idApp);
    t.field("idReward", &rewardvideo::idReward);
    t.op("RequestRewardAd", &rewardvideo::RequestRewardAd);
    t.op("ShowRewardAd", &rewardvideo::ShowRewardAd);
}

}  // namespace game::ads
