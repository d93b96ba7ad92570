#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"

namespace engine::core {
class GameObject;
}

namespace game::world {

// A glass pane: the first shape other than the ground that passes into its trigger
// volume shatters it. The pre-placed shattered copy comes out of the pane, the shatter
// sound plays, the camera shakes (not scaled by the shake option), and a player going
// through also starts slow motion.
class Glass final : public engine::core::Behaviour {
public:
    engine::core::Ref<engine::core::GameObject> glass;  // the shattered copy, inactive inside the pane
    engine::core::Prefab glassSfx;                      // the shatter sound

    void OnTriggerEnter(engine::physics::Collider& other) override;

private:
    bool shattered_ = false;
};

}  // namespace game::world
