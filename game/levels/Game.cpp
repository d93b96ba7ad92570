/*
 * Moves the time trial between idle, playing and won by setting two flags in the world's shared
 * run state, so the object holds no copy of them. The ways into a map end in StartGame, which sets
 * the flags, puts the time scale back to 1 and then starts the panel and the stopwatch where those
 * exist. Leaving for the menu also destroys this object, while winning keeps it and slows time.
 */
#include "game/levels/Game.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/core/GameFloor.h"
#include "game/levels/Timer.h"
#include "game/levels/UIManger.h"
#include "engine/core/FieldCodecs.h"

namespace game::levels {

namespace {
constexpr float kWonTimeScale = 0.05f;
constexpr const char* kMainMenuScene = "MainMenu";
}  // namespace

namespace {
game::core::RunState& Run(engine::core::World& w) { return game::core::GameFloor::Of(w).run; }
}  // namespace

bool Game::playing() const { return Run(world()).playing; }
void Game::SetPlaying(bool b) { Run(world()).playing = b; }
bool Game::done() const { return Run(world()).done; }
void Game::SetDone(bool b) { Run(world()).done = b; }

void Game::Awake() { Instance = this; }

void Game::Start() { SetPlaying(false); }

void Game::OnDestroy() {
    // Awake replaces any earlier Instance, so an older loop destroyed later must not clear the
    // newer one's entry.
    if (Instance == this) Instance = nullptr;
}

void Game::StartGame() {
    SetPlaying(true);
    SetDone(false);
    world().time().SetTimeScale(1);
    if (UIManger::Instance) UIManger::Instance->StartGame();
    if (Timer::Instance) Timer::Instance->StartTimer();
}

void Game::RestartGame() {
    auto& scenes = world().scenes();
    scenes.LoadScene(scenes.activeSceneName());
    world().time().SetTimeScale(1);
    StartGame();
}

void Game::NextMap() {
    world().time().SetTimeScale(1);
    auto& scenes = world().scenes();
    const int next = scenes.activeSceneIndex() + 1;
    // Indexes count from 0: with 5 scenes and scene 4 active, next is 5 and the menu loads
    // instead.
    if (next >= scenes.sceneCountInBuildSettings()) {
        MainMenu();
        return;
    }
    scenes.LoadScene(next);
    StartGame();
}

void Game::MainMenu() {
    SetPlaying(false);
    world().scenes().LoadScene(kMainMenuScene);
    // The loop's persistent managers root (this object) ends with the loop: its panels
    // would cover the menu and its music would play on under the menu's own.
    world().Destroy(gameObject());
    world().time().SetTimeScale(1);
}

void Game::Win() {
    SetPlaying(false);
    // StartGame, NextMap and MainMenu each put the scale back to 1, which ends this crawl.
    world().time().SetTimeScale(kWonTimeScale);
    if (auto* input = world().Get<engine::input::Input>()) {
        input->SetCursorLocked(false);
        input->SetCursorVisible(true);
    }
    SetDone(true);
    game::core::GameFloor::Of(world()).runWon.Raise();
}

void Game::EndGame() { SetPlaying(false); }

KINETIC_TYPE(Game, engine::core::Behaviour) {
    t.property<bool>("playing", &Game::playing, &Game::SetPlaying);
    t.property<bool>("done", &Game::done, &Game::SetDone);
    t.op("StartGame", &Game::StartGame);
    t.op("RestartGame", &Game::RestartGame);
    t.op("NextMap", &Game::NextMap);
    t.op("MainMenu", &Game::MainMenu);
    t.op("Win", &Game::Win);
    t.op("EndGame", &Game::EndGame);
}

}  // namespace game::levels
