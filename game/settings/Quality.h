#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine::core {
class World;
}
namespace engine::ui {
class Button;
}

namespace game::settings {

// The graphics quality screen: three buttons, the current preset's one not
// interactable. The choice is stored under "Settings" (0 low, 1 medium, 2 high) and
// selects the renderer's quality level 1, 2 or 3.
class Quality : public engine::core::Behaviour {
public:
    engine::core::Ref<engine::ui::Button> lowTick, mediumTick, highTick;

    // Applies the stored preset (buttons, log line, quality level); an unknown stored
    // value applies nothing.
    void Start() override;

    void lowClick();
    void mediumClick();
    void highClick();

    // The renderer's quality level for the stored choice (an empty store: low), as the
    // game sets it when it starts.
    static void ApplyStoredLevel(engine::core::World& world);

private:
    void Apply(int choice);
    void Choose(int choice);
};

}  // namespace game::settings
