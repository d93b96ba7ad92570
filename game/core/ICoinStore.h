#pragma once

namespace game::core {

// The coin store, the one gatekeeper of the coin balance (stored under
// "TotalCoinsEarned"). Every change goes through setTotalEarnedCoins, which stores the
// balance at once and announces it with GameFloor::coinsChanged. Served through
// GameFloor::coinStore; a scene started without the menus has none, and coin work is
// then skipped.
class ICoinStore {
public:
    virtual ~ICoinStore() = default;

    // The stored balance.
    virtual int getTotalEarnedCoins() = 0;
    // Stores `coins` as the new balance.
    virtual void setTotalEarnedCoins(int coins) = 0;
    // The coins that completing career level `level` (0-based) awards.
    virtual int getRewardOfLevel(int level) = 0;
};

}  // namespace game::core
