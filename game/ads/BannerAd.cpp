/*
 * Puts up one Kestrel banner when the component starts. The identifiers are settled first, then
 * the service is initialized, then the banner is created and loaded; in a world without the
 * Kestrel service nothing happens.
 */
#include "game/ads/BannerAd.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "game/ads/AdPositionCodecs.h"

namespace game::ads {

using engine::services::KestrelAds;

void BannerAd::Start() {
    auto* kestrel = world().Get<KestrelAds>();
    if (!kestrel) return;
    if (TestMode) {
        appId = KestrelAds::kTestAppId;
        adUnitId = KestrelAds::kTestBanner;
    }
    kestrel->Initialize(appId);
    RequestBanner();
}

void BannerAd::RequestBanner() {
    // The cast goes by number, so AdPosition has to keep the same order as the service's
    // BannerPosition.
    bannerView = world().Get<KestrelAds>()->NewBanner(adUnitId, static_cast<engine::services::BannerPosition>(adPosition));
    bannerView->LoadAd(engine::services::AdRequest{});
}

KINETIC_TYPE(BannerAd, engine::core::Behaviour) {
    t.field("adPosition", &BannerAd::adPosition);
    t.field("appId", &BannerAd::appId);
    t.field("adUnitId", &BannerAd::adUnitId);
    t.field("TestMode", &BannerAd::TestMode);
}

}  // namespace game::ads
