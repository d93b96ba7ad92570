/*
 * Drives the character page of the menu from currentSelected, which indexes the models, the name
 * tags, the prices and the stored ownership keys alike. Start and each arrow press go through
 * delayedLeftRightState, which sets the arrows and then calls checkUnlockedState to choose between
 * price and confirm button. Buying asks StoreScriptHandler for price and balance, then records
 * ownership under the character's key. Confirming stores the number and starts a scene load
 * through MainMenuScriptHandler.
 */
#include "game/menus/SelectionStoreHandler.h"

#include <string>

#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"
#include "game/core/Show.h"
#include "game/core/StoredKeys.h"
#include "game/menus/MainMenuScriptHandler.h"
#include "game/menus/StoreScriptHandler.h"

namespace game::menus {

using game::core::Show;

namespace keys = game::core::keys;

namespace {

// Scene numbers handed to the menu's LoadScene.
constexpr int kCareerScene = 2;
constexpr int kFreeModeScene = 3;

}  // namespace

void SelectionStoreHandler::Start() {
    // Character 0 is owned from the start, so there is a character to confirm before any purchase.
    if (ReadKey(keys::UnlockedPlayerKey(0)) == 0) WriteKey(keys::UnlockedPlayerKey(0), 1);
    const int n = static_cast<int>(objectSelected.size());
    // An index from scene data may not fit the list: 5 with 3 models becomes 0. An empty list is
    // left alone, as there is no model to fall back to.
    if (n > 0 && (currentSelected < 0 || currentSelected >= n)) {
        world().log().Line("SelectionStoreHandler: character " + std::to_string(currentSelected) +
                           " is not in the list of " + std::to_string(n) + ", showing 0");
        currentSelected = 0;
        ShowModel(true);
    }
    delayedLeftRightState();
}

void SelectionStoreHandler::delayedLeftRightState() {
    const int n = static_cast<int>(objectSelected.size());
    const int c = currentSelected;
    // With 3 characters: 0 shows only the right arrow, 1 shows both, 2 only the left. With one
    // character or none, both end up hidden.
    if (c < n - 1) {
        Show(leftButton, true);
        Show(rightButton, true);
    }
    if (c == 0) Show(leftButton, false);
    if (c >= n - 1) {
        Show(rightButton, false);
        // With two characters the last one is reached straight from the first, whose
        // left arrow is hidden: the way back must still show.
        if (c > 0) Show(leftButton, true);
    }
    checkUnlockedState();
}

void SelectionStoreHandler::checkUnlockedState() {
    // Exactly 1 means owned, the value buyProduct writes. A negative index, possible with an empty
    // list, reads character 0's key.
    if (ReadKey(keys::UnlockedPlayerKey(currentSelected < 0 ? 0 : currentSelected)) == 1) {
        Show(costOfPlayer, false);
        Show(buyPlayer, false);
        Show(selectPlayer, true);
        return;
    }
    Show(costOfPlayer, true);
    Show(buyPlayer, true);
    Show(selectPlayer, false);
    if (costOfPlayerText)
        if (auto* store = StoreScriptHandler::storeScript.get())
            costOfPlayerText->text = std::to_string(store->returnCostOfProduct(currentSelected));
}

void SelectionStoreHandler::leftRightState(bool temp) {
    const int next = currentSelected + (temp ? 1 : -1);
    // The arrows hide at both ends; a stray press (a key held through the change) stays put.
    if (next < 0 || next >= static_cast<int>(objectSelected.size())) return;
    // Must run before currentSelected changes, because ShowModel works on the current index;
    // otherwise the old model would stay visible beside the new one.
    ShowModel(false);
    currentSelected = next;
    delayedLeftRightState();
    ShowModel(true);
}

void SelectionStoreHandler::buyProduct() {
    auto* store = StoreScriptHandler::storeScript.get();
    // This call only checks. It also refuses a character without a price entry, so the message
    // appears in that case too.
    if (!store || !store->buyCurrentProduct(currentSelected)) {
        Show(notEnoughCoins, true);
        return;
    }
    // The deduction happens here: a balance of 500 and a price of 300 store 200.
    store->setTotalEarnedCoins(store->getTotalEarnedCoins() - store->returnCostOfProduct(currentSelected));
    Show(costOfPlayer, false);
    Show(buyPlayer, false);
    Show(selectPlayer, true);
    // Makes the purchase last; checkUnlockedState reads this key whenever the character comes up
    // again.
    WriteKey(keys::UnlockedPlayerKey(currentSelected), 1);
    // Comes after the new balance is stored, so the menu can pick it up.
    if (auto* menu = MainMenuScriptHandler::mmsh.get()) menu->updateCoins();
}

void SelectionStoreHandler::selectedPlayer() {
    // Stored before a load starts, so the choice is in place for the next scene. Without a menu
    // object the choice is still stored and the mode logged, but no scene loads.
    WriteKey(keys::CurrentSelectedPlayer, currentSelected);
    auto* menu = MainMenuScriptHandler::mmsh.get();
    if (ReadKey(keys::DownTownMode) == 1) {
        if (menu) {
            StartCoroutine(menu->LoadScene(kCareerScene));
            Show(menu->selectionScene, false);
        }
        world().log().Line("Selected Mode is Career");
    }
    if (ReadKey(keys::FreeMode) == 2) {
        if (menu) {
            StartCoroutine(menu->LoadScene(kFreeModeScene));
            Show(menu->selectionScene, false);
        }
        world().log().Line("Selected Mode Other is free");
    }
}

void SelectionStoreHandler::closeNotEnoughCoins() { Show(notEnoughCoins, false); }

void SelectionStoreHandler::ShowModel(bool on) {
    const auto c = static_cast<size_t>(currentSelected);
    // The cast above turns a negative index into a huge one, so this test uses the signed value.
    if (currentSelected < 0) return;
    if (c < objectSelected.size()) Show(objectSelected[c], on);
    // Checked separately from the models because the tag list may be shorter or empty.
    if (c < nameTags.size()) Show(nameTags[c], on);
}

KINETIC_TYPE(SelectionStoreHandler, engine::core::Behaviour) {
    t.field("objectSelected", &SelectionStoreHandler::objectSelected);
    t.field("currentSelected", &SelectionStoreHandler::currentSelected);
    t.field("leftButton", &SelectionStoreHandler::leftButton);
    t.field("rightButton", &SelectionStoreHandler::rightButton);
    t.field("selectPlayer", &SelectionStoreHandler::selectPlayer);
    t.field("buyPlayer", &SelectionStoreHandler::buyPlayer);
    t.field("costOfPlayer", &SelectionStoreHandler::costOfPlayer);
    t.field("notEnoughCoins", &SelectionStoreHandler::notEnoughCoins);
    t.field("costOfPlayerText", &SelectionStoreHandler::costOfPlayerText);
    t.field("nameTags", &SelectionStoreHandler::nameTags);
    t.op("leftRightState", &SelectionStoreHandler::leftRightState);
    t.op("buyProduct", &SelectionStoreHandler::buyProduct);
    t.op("selectedPlayer", &SelectionStoreHandler::selectedPlayer);
    t.op("closeNotEnoughCoins", &SelectionStoreHandler::closeNotEnoughCoins);
}

}  // namespace game::menus
