/*
 * Keeps the run's stopwatch: Update adds frame time while the run plays and stop is clear, and
 * writes the total to the Text found on the same object. StartTimer clears both the total and
 * stop. A player's death sets stop through the subscription made in Awake, and the total then
 * stays readable until the next start.
 */
#include "game/levels/Timer.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/core/GameFloor.h"
#include "game/levels/Digits.h"
#include "engine/core/FieldCodecs.h"

namespace game::levels {

void Timer::Awake() {
    Instance = this;
    text = GetComponent<engine::ui::Text>();
    stop = false;
    diedSub_ = game::core::GameFloor::Of(world()).playerDied.Listen([this] { Stop(); });
}

void Timer::OnDestroy() {
    // Another timer may have taken Instance since; clearing it only when it is this one keeps that
    // other one reachable.
    if (Instance == this) Instance = nullptr;
    diedSub_.Reset();
}

void Timer::Update() {
    if (!game::core::GameFloor::Of(world()).run.playing || stop) return;
    timer += time().deltaTime;
    if (text) text->text = GetFormattedTime(timer);
}

void Timer::StartTimer() {
    timer = 0;
    stop = false;
}

void Timer::Stop() { stop = true; }

int Timer::GetMinutes() const { return static_cast<int>(std::floor(timer / 60)); }

// For example, 65.25 splits into 1 minute, 5 seconds and 25 hundredths and gives "01:05:25".
std::string Timer::GetFormattedTime(float f) {
    if (f == 0) return "nan";
    const float minutes = std::floor(f / 60);
    const float seconds = std::floor(std::fmod(f, 60.0f));
    // Hundredths from the double product so that whole seconds stay whole.
    const auto hundredths = static_cast<float>(std::fmod(static_cast<double>(f) * 100.0, 100.0));
    std::string h = TwoDigits(hundredths);
    // 99.5 and above would round up into the next second's digits.
    if (h == "100") h = "99";
    return TwoDigits(minutes) + ":" + TwoDigits(seconds) + ":" + h;
}

KINETIC_TYPE(Timer, engine::core::Behaviour) {
    t.field("timer", &Timer::timer);
    t.field("stop", &Timer::stop);
    t.op("StartTimer", &Timer::StartTimer);
    t.op("Stop", &Timer::Stop);
}

}  // namespace game::levels
