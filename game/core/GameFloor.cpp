/*
 * Gives each world one shared floor and holds the lookups that let modules reach each other
 * through interfaces. Of creates the floor on first use and hooks its pause listeners, which both
 * end in PauseRun. The Find functions search an object's components for a contract, and
 * SpawnEffect goes through the registry in the effects seam.
 */
#include "game/core/GameFloor.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Display.h"
#include "game/core/IEnemyWeapon.h"
#include "game/core/IExplosion.h"

namespace game::core {

GameFloor& GameFloor::Of(engine::core::World& world) {
    if (auto* floor = world.Get<GameFloor>()) return *floor;
    GameFloor& floor = world.AddSubsystem<GameFloor>();
    // The hooks are made only here, so a display or input added to the world after the floor gets
    // no listener.
    if (auto* display = world.Get<engine::render::Display>())
        floor.backgroundPause = display->backgroundChanged().Listen([&floor, display] {
            // The event also fires on the return to the foreground, which must not pause.
            if (display->inBackground()) floor.PauseRun();
        });
    if (auto* input = world.Get<engine::input::Input>())
        floor.padPause = input->padDisconnected().Listen([&floor] { floor.PauseRun(); });
    return floor;
}

void GameFloor::PauseRun() {
    IPlayer* p = player.get();
    // A run that is already paused, lost or finished is left as it is.
    if (!p || run.paused || run.playerDead || run.done) return;
    // A level run pauses behind its own pause screen; a time-trial map through the player.
    if (ILevelController* level = levelController.get()) level->ShowPauseScreen();
    else p->Pause();
}

IKillable* FindKillable(engine::core::GameObject& touched) {
    // A hit usually lands on a limb, so the search goes up to the root; components on objects in
    // between are not looked at.
    engine::core::Transform& root = touched.transform().root();
    for (engine::core::Component* c : root.gameObject().GetComponents<engine::core::Component>())
        if (auto* k = dynamic_cast<IKillable*>(c)) return k;
    return nullptr;
}

IEnemyWeapon* FindEnemyWeapon(engine::core::GameObject& gun) {
    for (engine::core::Component* c : gun.GetComponents<engine::core::Component>())
        if (auto* w = dynamic_cast<IEnemyWeapon*>(c)) return w;
    return nullptr;
}

IExplosion* FindExplosion(engine::core::GameObject& effect) {
    // Unlike the two lookups above, this one searches the children too.
    for (engine::core::Component* c : effect.GetComponentsInChildren<engine::core::Component>(true))
        if (auto* e = dynamic_cast<IExplosion*>(c)) return e;
    return nullptr;
}

engine::core::GameObject* SpawnEffect(engine::core::World& world, Effect which, common::Vec3 position) {
    IEffects* registry = GameFloor::Of(world).effects.get();
    const engine::core::Prefab* prefab = registry ? registry->Template(which) : nullptr;
    // Callers get null when there is no registry, no template for the kind, or an empty prefab.
    if (!prefab || !*prefab) return nullptr;
    return world.Instantiate(*prefab, position, common::Quat::identity());
}

}  // namespace game::core
