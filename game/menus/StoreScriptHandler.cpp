/*
 * Keeps the coin balance in the settings store and answers price and reward lookups. Awake settles
 * which instance survives and registers it as the floor's coin store. Balance changes go through
 * setTotalEarnedCoins, which stores and then announces them.
 */
#include "game/menus/StoreScriptHandler.h"

#include <string>

#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/GameFloor.h"
#include "game/core/StoredKeys.h"

namespace game::menus {

namespace keys = game::core::keys;

void StoreScriptHandler::Awake() {
    // A duplicate returns before registering, so the coin store keeps pointing at the first
    // instance.
    if (storeScript && storeScript.get() != this) {
        world().Destroy(gameObject());
        return;
    }
    storeScript = engine::core::Ref<StoreScriptHandler>(this);
    world().DontDestroyOnLoad(gameObject());
    game::core::GameFloor::Of(world()).coinStore.Set(*this, *this);
}

void StoreScriptHandler::OnDestroy() { game::core::GameFloor::Of(world()).coinStore.Clear(*this); }

engine::storage::SettingsStore* StoreScriptHandler::Store() const {
    return world().Get<engine::storage::SettingsStore>();
}

int StoreScriptHandler::getTotalEarnedCoins() {
    const auto* store = Store();
    // Without a settings store the last value held in memory stands.
    totalEarnedCoins = store ? store->GetInt(keys::TotalCoinsEarned) : totalEarnedCoins;
    return totalEarnedCoins;
}

void StoreScriptHandler::setTotalEarnedCoins(int temp) {
    totalEarnedCoins = temp;
    // Written before the announcement, so a listener that reads the balance back gets the new
    // amount.
    if (auto* store = Store()) store->SetInt(keys::TotalCoinsEarned, temp);
    game::core::GameFloor::Of(world()).coinsChanged.Raise(temp);
}

void StoreScriptHandler::firstTimeComing(int temp) {
    auto* store = Store();
    // The flag makes the starting amount a one-time grant; later calls leave the balance alone.
    // Without a settings store nothing is granted.
    if (!store || store->GetInt(keys::FirstTimeComing_1) != 0) return;
    store->SetInt(keys::FirstTimeComing_1, 1);
    setTotalEarnedCoins(temp);
}

bool StoreScriptHandler::buyCurrentProduct(int temp) {
    const int balance = getTotalEarnedCoins();
    // A character without a price is not for sale, rather than free.
    if (temp < 0 || temp >= static_cast<int>(costOfProduct.size())) return false;
    // An exact match is enough: 500 coins buy a price of 500.
    return balance >= costOfProduct[temp];
}

int StoreScriptHandler::returnCostOfProduct(int temp) { return Entry(costOfProduct, temp, "price of character"); }

int StoreScriptHandler::getRewardOfLevel(int temp) { return Entry(rewardPerLevels, temp, "reward of level"); }

int StoreScriptHandler::Entry(const std::vector<int>& table, int index, const char* what) {
    // A table of 5 accepts 0 to 4; index 5 is logged and gives 0.
    if (index >= 0 && index < static_cast<int>(table.size())) return table[index];
    world().log().Line(std::string("StoreScriptHandler: no ") + what + " " + std::to_string(index) + ", using 0");
    return 0;
}

KINETIC_TYPE(StoreScriptHandler, engine::core::Behaviour) {
    t.field("totalEarnedCoins", &StoreScriptHandler::totalEarnedCoins);
    t.field("rewardPerLevels", &StoreScriptHandler::rewardPerLevels);
    t.field("costOfProduct", &StoreScriptHandler::costOfProduct);
}

}  // namespace game::menus
