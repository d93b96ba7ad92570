/*
 * Ties a button's Play operation to a scene index, so reordering the build list changes what
 * opens.
 */
#include "game/levels/PlayUI.h"

#include "engine/core/World.h"
#include "engine/core/FieldCodecs.h"

namespace game::levels {

void PlayUI::Play() { world().scenes().LoadScene(1); }

KINETIC_TYPE(PlayUI, engine::core::Behaviour) { t.op("Play", &PlayUI::Play); }

}  // namespace game::levels
