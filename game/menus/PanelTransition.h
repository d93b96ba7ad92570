#pragma once
#include "common/Vec2.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"

namespace game::menus {

// Brings a menu panel in each time it is shown: it rises `distance` canvas units into
// place while its veil (a cover over the panel, drawn above it) fades out, both easing
// out over `seconds` of real time, so the transition runs the same while the game is
// slowed or paused.
class PanelTransition : public engine::core::Behaviour {
public:
    float distance = 28;    // canvas units below its place where the panel starts
    float seconds = 0.22f;  // real time
    engine::core::Ref<engine::ui::Image> veil;
    float veilAlpha = 0.6f;  // the veil's alpha as the panel appears

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    bool settled() const { return elapsed_ >= seconds; }

private:
    void Apply(float eased);

    common::Vec2 rest_;
    float elapsed_ = 0;
};

}  // namespace game::menus
