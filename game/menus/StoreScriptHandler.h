#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/core/ICoinStore.h"

namespace engine::storage {
class SettingsStore;
}

namespace game::menus {

// The one gatekeeper of the coin balance ("TotalCoinsEarned") and the holder of the
// level rewards and character prices. The first store created lives across scene loads
// and serves the game floor's coin store; a later copy removes its own object.
class StoreScriptHandler : public engine::core::Behaviour, public game::core::ICoinStore {
public:
    int totalEarnedCoins = 0;           // the balance as last read or written
    std::vector<int> rewardPerLevels;   // coins for completing career level i
    std::vector<int> costOfProduct;     // price of character i
    static inline engine::core::Ref<StoreScriptHandler> storeScript;

    void Awake() override;
    void OnDestroy() override;

    int getTotalEarnedCoins() override;
    // Stores the balance as given and announces it (GameFloor::coinsChanged).
    void setTotalEarnedCoins(int temp) override;
    // On the very first run: marks the balance initialised and sets it to temp.
    void firstTimeComing(int temp);
    // Whether the balance covers character temp's price; deducts nothing.
    bool buyCurrentProduct(int temp);
    // Prices and rewards outside their table read 0 (logged): nothing to pay or earn.
    int returnCostOfProduct(int temp);
    int getRewardOfLevel(int temp) override;

private:
    engine::storage::SettingsStore* Store() const;
    int Entry(const std::vector<int>& table, int index, const char* what);
};

}  // namespace game::menus
