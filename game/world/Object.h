#pragma once
#include "engine/core/Behaviour.h"

namespace game::world {

// A loose prop that kills an enemy it strikes at a relative speed above 32, once in its
// life. The ragdoll switch puts one on every limb of a dead enemy, so flying bodies kill
// too. The prop needs a body of its own: the kill pushes along its velocity.
class Object final : public engine::core::Behaviour {
public:
    bool ready = true;     // cleared on a contact, set again 0.1 s later by GetReady
    bool hitReady = true;  // can still kill; cleared for good by the first kill

    // Relative contact speed above which a strike kills (0.025 × speed > 0.8).
    static bool IsLethal(float relativeSpeed) { return 0.025f * relativeSpeed > 0.8f; }

    void GetReady() { ready = true; }

    void OnCollisionEnter(const engine::core::Collision& collision) override;
};

}  // namespace game::world
