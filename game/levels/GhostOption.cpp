/*
 * Stores the choice as 1 or 0 and lights the matching label, both when the component is enabled
 * and when the choice changes.
 */
#include "game/levels/GhostOption.h"

#include "engine/core/World.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Text.h"
#include "game/core/Show.h"
#include "game/core/StoredKeys.h"
#include "engine/core/FieldCodecs.h"

namespace game::levels {

namespace keys = game::core::keys;

bool GhostOption::On(engine::core::World& world) {
    const auto* store = world.Get<engine::storage::SettingsStore>();
    // A missing store short-circuits to on; with one, any number but 0 counts as on.
    return !store || store->GetInt(keys::Ghost, keys::GhostDefault) != 0;
}

void GhostOption::OnEnable() { game::core::LightChoice(labels, On(world())); }

void GhostOption::SetGhost(bool on) {
    if (auto* store = world().Get<engine::storage::SettingsStore>()) store->SetInt(keys::Ghost, on ? 1 : 0);
    game::core::LightChoice(labels, on);
}

KINETIC_TYPE(GhostOption, engine::core::Behaviour) {
    t.field("labels", &GhostOption::labels);
    t.op("SetGhost", &GhostOption::SetGhost);
}

}  // namespace game::levels
