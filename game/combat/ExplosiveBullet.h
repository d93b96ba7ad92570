#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine::physics {
class Rigidbody;
}

namespace game::combat {

// A rocket: a thump when it becomes active, a lift against gravity every frame, and an
// explosion at its own position on every contact that begins before its removal.
class ExplosiveBullet final : public engine::core::Behaviour {
public:
    engine::core::Ref<engine::physics::Rigidbody> rb;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::core::Collision& collision) override;
};

}  // namespace game::combat
