#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace game::combat {

// The HUD's confirmation of a player's bullet striking an enemy: the graphics of
// `marker` light up and fade out over `fadeTime` seconds of real time (slow motion does
// not stretch it).
class HitMarker final : public engine::core::Behaviour {
public:
    static inline HitMarker* Instance = nullptr;

    engine::core::Ref<engine::core::GameObject> marker;
    float fadeTime = 0.25f;

    // Lights the scene's marker, if it has one.
    static void Show(engine::core::World& world);
    float alpha() const { return alpha_; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Apply();
    float alpha_ = 0;
};

}  // namespace game::combat
