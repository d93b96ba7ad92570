#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Text;
}

namespace game::levels {

// The on-screen stopwatch: counts scaled time while the loop is playing and not
// stopped, and writes it into the text label on its own object. The player's death
// (announced on the game floor) stops it.
class Timer : public engine::core::Behaviour {
public:
    // The scene's stopwatch: set when created, cleared when that one goes.
    static inline Timer* Instance = nullptr;

    engine::core::Ref<engine::ui::Text> text;  // the label on this object, taken when created
    float timer = 0;                           // seconds
    bool stop = false;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void StartTimer();
    // Freezes the stopwatch (the run ended without a win).
    void Stop();
    float GetTimer() const { return timer; }
    int GetMinutes() const;
    // "mm:ss:hh" for `seconds` (minutes grow past two digits); exactly 0 reads "nan".
    static std::string GetFormattedTime(float seconds);

private:
    engine::core::Event<>::Subscription diedSub_;
};

}  // namespace game::levels
