#pragma once

namespace game::core {

// The ad manager as the menus and the level screens ask it for adverts. Served through
// GameFloor::ads; without one no advert shows and no reward arrives. A rewarded video
// watched to its end on either network is announced with GameFloor::rewardedVideoWatched.
class IAds {
public:
    virtual ~IAds() = default;

    // An interstitial video advert.
    virtual void ShowVesperAd() = 0;
    // An interstitial of the first network, falling back to the other.
    virtual void ShowKestrel() = 0;
    // A rewarded video, with the same fallback.
    virtual void Kestrel_Reward_Video_Show() = 0;

    // The menus' further asks; an ad manager without them does nothing.
    // A rewarded video of the second network.
    virtual void ShowVesperRewardedVideo() {}
    // The native banner (only with consent stored).
    virtual void ShowNativeAd() {}
    // Opens the privacy-policy page and stores the consent.
    virtual void ShowPrivacyLink() {}
    // The publisher's store page, and the game's own.
    virtual void OpenMoreAppsLink() {}
    virtual void rateUsApp() {}
    // The publisher account's number: which consent picture the notice shows.
    virtual int consentAccount() const { return 0; }
};

}  // namespace game::core
