#include "game/levels/UIManger.h"

#include "engine/core/World.h"
#include "engine/core/FieldCodecs.h"

namespace game::levels {

namespace {
void Show(const engine::core::Ref<engine::core::GameObject>& panel, bool on) {
    if (panel) panel->SetActive(on);
}
}  // namespace

void UIManger::Awake() { Instance = this; }

void UIManger::OnDestroy() {
    if (Instance == this) Instance = nullptr;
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
    t.op("StartGame", &UIManger::StartGame);
    t.op("GameUI", &UIManger::GameUI);
    t.op("DeadUI", &UIManger::DeadUI);
    t.op("WinUI", &UIManger::WinUI);
}

}  // namespace game::levels
