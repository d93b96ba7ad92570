#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine::core {
class World;
}
namespace engine::ui {
class Text;
}

namespace game::settings {

// The screen where a player lays out the touch controls (the TouchLayout template):
// while it is open every control shows and a finger (or the mouse) drags the one it
// lands on (the other screens hide meanwhile); its buttons resize the chosen control (0.6 to 1.6 times), fade it, mirror
// the whole layout for the left hand and bring back the standard one. Done stores the
// layout under "TouchLayout" and shows `returnTo` again.
class TouchLayoutEditor : public engine::core::Behaviour {
public:
    engine::core::Ref<engine::core::GameObject> returnTo;  // the screen that opened it
    engine::core::Ref<engine::ui::Text> caption;            // names the chosen control

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Bigger();
    void Smaller();
    void MoreOpaque();
    void LessOpaque();
    void LeftHanded();
    void Reset();
    void Done();

    // The stored layout, given to the touch controls; an unreadable one is logged once,
    // cleared, and the standard layout used.
    static void ApplyStored(engine::core::World& world);

    // Steps of the size and opacity buttons.
    static constexpr float kSizeStep = 0.1f, kOpacityStep = 0.2f;

private:
    // Ends the edit mode and gives the other screens back their fingers.
    void Leave();
    void Resize(float step);
    void Fade(float step);
};

}  // namespace game::settings
