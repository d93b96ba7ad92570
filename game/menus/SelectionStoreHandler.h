#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/core/StoredInts.h"

namespace game::menus {

// The main menu's character view: the arrows step through the character models, a
// character not yet owned shows its price and the buy button, an owned one the confirm
// button, which stores the choice and loads the chosen mode's level scene.
class SelectionStoreHandler : public engine::core::Behaviour {
public:
    using ObjectRef = engine::core::Ref<engine::core::GameObject>;

    std::vector<ObjectRef> objectSelected;  // the models, index = character number
    int currentSelected = 0;                // the character on show
    ObjectRef leftButton, rightButton;
    ObjectRef selectPlayer;    // confirm, for owned characters
    ObjectRef buyPlayer;       // buy, for characters not owned
    ObjectRef costOfPlayer;    // the price tag
    ObjectRef notEnoughCoins;  // shown when a purchase fails; the scene closes it
    engine::core::Ref<engine::ui::Text> costOfPlayerText;
    // The name tag of each character on the view, shown with its model (may be empty).
    std::vector<ObjectRef> nameTags;

    void Start() override;

    // ---- bound to buttons ----
    void leftRightState(bool temp);  // true: next, false: previous
    void buyProduct();
    void selectedPlayer();
    // Closes the "not enough coins" message.
    void closeNotEnoughCoins();

    void delayedLeftRightState();
    void checkUnlockedState();

private:
    int ReadKey(std::string_view key) const { return game::core::ReadKey(world(), key); }
    void WriteKey(std::string_view key, int value) { game::core::WriteKey(world(), key, value); }
    void ShowModel(bool on);
};

}  // namespace game::menus
