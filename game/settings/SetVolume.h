#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Slider;
}

namespace game::settings {

// A bare master-volume slider: it starts at the listener volume and sets it.
class SetVolume : public engine::core::Behaviour {
public:
    engine::core::Ref<engine::ui::Slider> vol;

    void Start() override;
    void VolumeCon();
};

}  // namespace game::settings
