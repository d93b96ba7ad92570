/*
 * Counts a level down through a chain of short coroutines, each taking off one frame's delta,
 * waiting, refreshing the label and starting its successor. LateUpdate watches the same `time`; at
 * the threshold it sets `stopTimer`, which ends the chain at its next step, and then drives the
 * ring on the controller. A full ring reports the failure and switches this object off.
 */
#include "game/levels/TimerScript.h"

#include "engine/core/FieldCodecs.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/levels/Digits.h"
#include "game/levels/GameplayScript_Handler.h"

namespace game::levels {

namespace {
constexpr float kStepWait = 0.01f;
constexpr float kRedBelow = 10;
constexpr float kOfferAt = 0.5f;
constexpr float kRingStep = 0.004f;  // per frame: an empty ring fills on the 248th
constexpr float kRingFull = 0.99f;
const common::Color kRed{1, 0, 0, 1};
}  // namespace

void TimerScript::Start() { RestartCountdown(); }

// `stopTimer` is not touched here, so a caller that restarts after the countdown ran out has to
// clear it first; otherwise the new chain ends on its first check.
void TimerScript::RestartCountdown() {
    StopCoroutine(step_);
    step_ = StartCoroutine(StartCoundownTimer());
}

engine::core::Routine TimerScript::StartCoundownTimer() {
    if (stopTimer) co_return;
    time -= world().time().deltaTime;
    co_await engine::core::WaitForSeconds{kStepWait};
    if (timerText) {
        timerText->text = Label(time);
        // Red for the rest of the level, also after extra time.
        if (time < kRedBelow) timerText->color = kRed;
    }
    // Storing the successor's id keeps `step_` on the newest step, the one RestartCountdown has to
    // stop.
    step_ = StartCoroutine(StartCoundownTimer());
}

std::string TimerScript::Label(float secondsLeft) {
    // For 754 s the quotient floors to 12 and the remainder is 34, giving "Time Left: 12:34".
    const float minutes = std::floor(secondsLeft / 60);
    const float seconds = std::fmod(secondsLeft, 60.0f);
    return "Time Left: " + TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

void TimerScript::LateUpdate() {
    auto* controller = GameplayScript_Handler::gsh.get();
    // A run that has ended offers no more time and fails no more.
    if (!controller || controller->IsLevelOver()) return;
    if (time <= kOfferAt && !stopTimer) {
        stopTimer = true;
        if (controller->rewardedAd) controller->rewardedAd->SetActive(true);
    }
    if (!stopTimer) return;
    engine::ui::Image* ring = controller->spinnerImage.get();
    if (!ring) return;
    if (!stopSpinner) ring->SetFillAmount(ring->fillAmount() + kRingStep);
    if (ring->fillAmount() > kRingFull) {
        controller->levelFail_CompleteStatusEvent(false);
        gameObject().SetActive(false);
    }
}

KINETIC_TYPE(TimerScript, engine::core::Behaviour) {
    t.field("timerText", &TimerScript::timerText);
    t.field("time", &TimerScript::time);
    t.field("stopTimer", &TimerScript::stopTimer);
    t.field("stopSpinner", &TimerScript::stopSpinner);
}

}  // namespace game::levels
