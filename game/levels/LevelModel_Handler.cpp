/*
 * Sets a level up from its fields when it starts, and closes its cut scene. Start wakes the actors
 * before it rebuilds navigation, then gives the countdown its time and label and picks sky and
 * light. The cut scene has two ways out, the timed routine and the skip operation; both meet in
 * EndCutScene, where cutSceneEnded_ lets only the first through to the controller and the bound
 * events.
 */
#include "game/levels/LevelModel_Handler.h"

#include "engine/core/FieldCodecs.h"

#include "engine/core/World.h"
#include "engine/nav/Navigation.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/UiBindingCodec.h"
#include "game/levels/GameplayScript_Handler.h"
#include "game/levels/TimerScript.h"

namespace game::levels {

namespace {
constexpr float kNightIntensity = 0.1f;
constexpr float kDayIntensity = 1;
}  // namespace

void LevelModel_Handler::Start() {
    for (auto& actor : actors)
        if (actor) actor->SetActive(true);
    // The scene's navigation mesh was built at load, while every level slept: build it
    // again from the level that plays, so that its guards can chase.
    if (auto* nav = world().Get<engine::nav::Navigation>()) nav->Build();
    // The label belongs to the controller, so without one the time is still set and timerText
    // stays as it was.
    if (timerScript) {
        timerScript->time = timeAloted;
        if (GameplayScript_Handler::gsh) timerScript->timerText = GameplayScript_Handler::gsh->timerText;
    }
    // An unset sky leaves the scene's skybox alone, while the light still changes.
    const auto& sky = isNight ? _nightSky : _daySky;
    if (sky) engine::render::RenderSettings::Of(world()).skybox = sky;
    if (directionalLight) directionalLight->intensity = isNight ? kNightIntensity : kDayIntensity;
}

engine::core::Routine LevelModel_Handler::cutSceneCalled() {
    co_await engine::core::WaitForSeconds{cutSceneDuration};
    // The flag is read after the wait: a skip at second 2 of a 5 second scene has already ended
    // it, and the routine finishes quietly.
    if (!skipCutScene) EndCutScene();
}

void LevelModel_Handler::skipCutSceneHandler() {
    skipCutScene = true;
    EndCutScene();
}

void LevelModel_Handler::EndCutScene() {
    // Run out and skipped in the same moment, or skipped twice: it ends once.
    if (cutSceneEnded_) return;
    // Set before the calls go out, so a bound event that skips again stops at the guard above.
    cutSceneEnded_ = true;
    if (auto& controller = GameplayScript_Handler::gsh) {
        controller->showButtons();
        controller->ObjectiveDialoug();
    }
    for (const auto& call : onCutSceneEndEvent) call.Invoke();
}

KINETIC_TYPE(LevelModel_Handler, engine::core::Behaviour) {
    t.field("primaryObjective", &LevelModel_Handler::primaryObjective);
    t.field("secondaryObjectives", &LevelModel_Handler::secondaryObjectives);
    t.field("containsCutScene", &LevelModel_Handler::containsCutScene);
    t.field("skipCutScene", &LevelModel_Handler::skipCutScene);
    t.field("cutSceneDuration", &LevelModel_Handler::cutSceneDuration);
    t.field("onCutSceneEndEvent", &LevelModel_Handler::onCutSceneEndEvent);
    t.field("timeAloted", &LevelModel_Handler::timeAloted);
    t.field("timerScript", &LevelModel_Handler::timerScript);
    t.field("isNight", &LevelModel_Handler::isNight);
    t.field("_nightSky", &LevelModel_Handler::_nightSky);
    t.field("_daySky", &LevelModel_Handler::_daySky);
    t.field("directionalLight", &LevelModel_Handler::directionalLight);
    t.field("playerStart", &LevelModel_Handler::playerStart);
    t.field("actors", &LevelModel_Handler::actors);
    t.op("skipCutSceneHandler", &LevelModel_Handler::skipCutSceneHandler);
}

}  // namespace game::levels
