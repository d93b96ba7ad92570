#pragma once
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/services/KestrelAds.h"
#include "game/ads/AdsManager.h"

namespace game::ads {

// A scene's one Kestrel banner, without the ad manager: shown from its start on.
class BannerAd : public engine::core::Behaviour {
public:
    std::unique_ptr<engine::services::KestrelBanner> bannerView;
    AdPosition adPosition = AdPosition::Top;
    std::string appId;
    std::string adUnitId;
    bool TestMode = false;  // the service's published test identifiers instead

    void Start() override;

private:
    void RequestBanner();
};

}  // namespace game::ads
