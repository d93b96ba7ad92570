/*
 * Opens a scene by the name a button passes, after undoing any slowed time, such as the 0.1 set
 * when a level ends.
 */
#include "game/levels/SceneButton.h"

#include "engine/core/World.h"
#include "engine/core/FieldCodecs.h"

namespace game::levels {

void SceneButton::LoadScene(const std::string& name) {
    world().time().SetTimeScale(1);
    world().scenes().LoadScene(name);
}

KINETIC_TYPE(SceneButton, engine::core::Behaviour) { t.op("LoadScene", &SceneButton::LoadScene); }

}  // namespace game::levels
