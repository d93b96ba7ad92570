#include "game/levels/GhostOption.h"

#include "common/Color.h"
#include "engine/core/World.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Text.h"
#include "game/core/StoredKeys.h"
#include "engine/core/FieldCodecs.h"

namespace game::levels {

namespace keys = game::core::keys;

namespace {
// As the options screen's other choices.
constexpr common::Color kLit{1, 1, 1, 1};
constexpr common::Color kDim{0.5f, 0.5f, 0.5f, 0.5f};
}  // namespace

bool GhostOption::On(engine::core::World& world) {
    const auto* store = world.Get<engine::storage::SettingsStore>();
    return !store || store->GetInt(keys::Ghost, keys::GhostDefault) != 0;
}

void GhostOption::OnEnable() { Light(On(world())); }

void GhostOption::SetGhost(bool on) {
    if (auto* store = world().Get<engine::storage::SettingsStore>()) store->SetInt(keys::Ghost, on ? 1 : 0);
    Light(on);
}

void GhostOption::Light(bool on) {
    if (labels.size() < 2) return;
    if (labels[0]) labels[0]->color = on ? kLit : kDim;
    if (labels[1]) labels[1]->color = on ? kDim : kLit;
}

KINETIC_TYPE(GhostOption, engine::core::Behaviour) {
    t.field("labels", &GhostOption::labels);
    t.op("SetGhost", &GhostOption::SetGhost);
}

}  // namespace game::levels
