#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine::core {
class World;
}
namespace engine::ui {
class Text;
}

namespace game::levels {

// The options screen's "Ghost" choice: whether a map's best run comes back as a ghost.
// Remembered in the settings store (on until turned off); of its two labels, [0] on
// and [1] off, the chosen one is lit.
class GhostOption : public engine::core::Behaviour {
public:
    std::vector<engine::core::Ref<engine::ui::Text>> labels;

    // Whether the ghost shows: on when nothing is stored, or without a settings store.
    static bool On(engine::core::World& world);

    void OnEnable() override;
    void SetGhost(bool on);
};

}  // namespace game::levels
