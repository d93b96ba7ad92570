#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Text;
}

namespace game::levels {

// A level's countdown, on a child of the level object that the controller switches on
// when play begins. It shows "Time Left: mm:ss"; at half a second or less it stops and
// offers extra time for a rewarded video, and when the offer's ring fills (248 frames
// from empty) the level fails.
class TimerScript : public engine::core::Behaviour {
public:
    engine::core::Ref<engine::ui::Text> timerText;  // handed over by the level model
    float time = 1200;        // seconds left
    bool stopTimer = false;   // set when it runs out
    bool stopSpinner = false; // while set, the ring does not advance

    void Start() override;
    void LateUpdate() override;

    // One countdown step; each step starts the next.
    engine::core::Routine StartCoundownTimer();
    // Starts counting again from a fresh chain of steps (after extra time), dropping a
    // step still waiting, so that two chains never count at once.
    void RestartCountdown();

    // "Time Left: 02:05" for 125 s: whole minutes, and seconds rounded.
    static std::string Label(float secondsLeft);

private:
    engine::core::RoutineId step_ = 0;
};

}  // namespace game::levels
