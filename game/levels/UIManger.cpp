/*
 * Shows and hides the time-trial panels, on direct calls or in answer to the game floor's death
 * and pause events. Awake subscribes to both, and both handlers go through ShowDeadPanel, which
 * sets the heading and the Resume button before it switches the panel. Resume leaves the panels
 * alone and only calls the player.
 */
#include "game/levels/UIManger.h"

#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/core/GameFloor.h"
#include "game/core/Show.h"
#include "engine/core/FieldCodecs.h"

namespace game::levels {

using game::core::Show;

void UIManger::Awake() {
    Instance = this;
    auto& floor = game::core::GameFloor::Of(world());
    diedSub_ = floor.playerDied.Listen([this, &floor] {
        // The controller is looked up at the moment of death, so one that registers after this
        // Awake still counts.
        if (!floor.levelController) ShowDeadPanel(true, false);
    });
    pauseSub_ = floor.pauseToggled.Listen([this](bool paused) { ShowDeadPanel(paused, true); });
}

void UIManger::OnDestroy() {
    // A newer manager may have taken over `Instance` in its own Awake, and that one must stay.
    if (Instance == this) Instance = nullptr;
    diedSub_.Reset();
    pauseSub_.Reset();
}

void UIManger::ShowDeadPanel(bool on, bool pausing) {
    if (on && deadHeading) deadHeading->text = pausing ? pausedText : deathText;
    Show(resumeButton, on && pausing);
    DeadUI(on);
}

void UIManger::Resume() {
    auto& floor = game::core::GameFloor::Of(world());
    // Pause is called only while the run is paused, so at other times this does nothing.
    if (auto* player = floor.player.get(); player && floor.run.paused) player->Pause();
}

void UIManger::StartGame() {
    GameUI(true);
    DeadUI(false);
    WinUI(false);
}

void UIManger::GameUI(bool b) { Show(gameUI, b); }
void UIManger::DeadUI(bool b) { Show(deadUI, b); }

void UIManger::WinUI(bool b) {
    Log("setting win UI");
    Show(winUI, b);
}

KINETIC_TYPE(UIManger, engine::core::Behaviour) {
    t.field("gameUI", &UIManger::gameUI);
    t.field("deadUI", &UIManger::deadUI);
    t.field("winUI", &UIManger::winUI);
    t.field("deadHeading", &UIManger::deadHeading);
    t.field("resumeButton", &UIManger::resumeButton);
    t.field("pausedText", &UIManger::pausedText);
    t.field("deathText", &UIManger::deathText);
    t.op("Resume", &UIManger::Resume);
    t.op("StartGame", &UIManger::StartGame);
    t.op("GameUI", &UIManger::GameUI);
    t.op("DeadUI", &UIManger::DeadUI);
    t.op("WinUI", &UIManger::WinUI);
}

}  // namespace game::levels
