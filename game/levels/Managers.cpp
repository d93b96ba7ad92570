#include "game/levels/Managers.h"

#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/core/FieldCodecs.h"

namespace game::levels {

namespace {
constexpr int kTargetFrameRate = 240;
}

void Managers::Awake() {
    // A scene that holds the managers may be entered while an earlier copy lives on
    // (the lobby's copy when a map loads, or the map's own on a reload). Keeping both
    // would stack panels, stopwatches and sound sources with every load, so the newer
    // copy goes before any of its children wakes.
    // The scene's references and button bindings to its copy then reach the running one.
    for (Managers* other : world().FindObjectsOfType<Managers>())
        if (other != this && other->gameObject().persistent()) {
            world().ForwardReferences(gameObject(), other->gameObject());
            world().DestroyImmediate(gameObject());
            return;
        }
}

void Managers::Start() {
    world().DontDestroyOnLoad(gameObject());
    world().time().SetTimeScale(1);
    if (auto* renderer = world().Get<engine::render::Renderer>()) {
        renderer->SetTargetFrameRate(kTargetFrameRate);
        renderer->SetVSync(0);
    }
}

KINETIC_TYPE(Managers, engine::core::Behaviour) {}

}  // namespace game::levels
