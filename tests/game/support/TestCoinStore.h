#pragma once
// The coin store as the menus serve it, for tests of scenes that run without the menus:
// a balance, a reward per level, and the balance announced on every change. Each test
// binary that uses it registers it once (KINETIC_TYPE(TestCoinStore, ...) in a source).
#include "engine/core/Behaviour.h"
#include "game/core/GameFloor.h"

namespace testsupport {

class TestCoinStore : public engine::core::Behaviour, public game::core::ICoinStore {
public:
    int balance = 0;
    int reward = 25;
    int writes = 0;
    void Awake() override { game::core::GameFloor::Of(world()).coinStore.Set(*this, *this); }
    int getTotalEarnedCoins() override { return balance; }
    void setTotalEarnedCoins(int coins) override {
        balance = coins;
        ++writes;
        game::core::GameFloor::Of(world()).coinsChanged.Raise(balance);
    }
    int getRewardOfLevel(int) override { return reward; }
};

}  // namespace testsupport
