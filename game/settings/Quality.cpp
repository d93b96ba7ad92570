/*
 * Turns a stored choice of 0, 1 or 2 into a renderer quality level by way of one preset table.
 * ApplyStoredLevel does this with the world alone, while a Quality object also updates its three
 * buttons. A click applies its preset and then stores it; Start only applies, so it never writes
 * to the store.
 */
#include "game/settings/Quality.h"

#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Button.h"
#include "game/settings/StoredKeys.h"
#include "engine/core/FieldCodecs.h"

namespace game::settings {

namespace {

struct Preset {
    int level;  // the renderer's quality level
    const char* log;
};
// By stored choice: 0 low, 1 medium, 2 high. Level 0 is never used.
constexpr Preset kPresets[] = {{1, "Low Setting"}, {2, "Medium Setting"}, {3, "High Setting"}};

// Guards the table index for values read from the store: 0 to 2 pass, -1 and 3 do not.
bool Known(int choice) { return choice >= 0 && choice < static_cast<int>(std::size(kPresets)); }

}  // namespace

void Quality::ApplyStoredLevel(engine::core::World& world) {
    auto* store = world.Get<engine::storage::SettingsStore>();
    auto* renderer = world.Get<engine::render::Renderer>();
    if (!store || !renderer) return;
    const int choice = store->GetInt(keys::Settings);
    if (Known(choice)) renderer->SetQualityLevel(kPresets[choice].level);
}

void Quality::Start() {
    if (auto* store = world().Get<engine::storage::SettingsStore>(); store && Known(store->GetInt(keys::Settings)))
        Apply(store->GetInt(keys::Settings));
}

// `choice` must be 0 to 2, as it indexes the table unchecked; Start tests the stored value first
// and the clicks pass constants. Choice 1 disables the medium button, enables the other two and
// sets level 2.
void Quality::Apply(int choice) {
    const engine::core::Ref<engine::ui::Button>* ticks[] = {&lowTick, &mediumTick, &highTick};
    for (int i = 0; i < 3; ++i)
        if (*ticks[i]) (*ticks[i])->SetInteractable(i != choice);
    Log(kPresets[choice].log);
    if (auto* renderer = world().Get<engine::render::Renderer>()) renderer->SetQualityLevel(kPresets[choice].level);
}

// Without a store the preset still applies, but nothing remembers it.
void Quality::Choose(int choice) {
    Apply(choice);
    if (auto* store = world().Get<engine::storage::SettingsStore>()) store->SetInt(keys::Settings, choice);
}

void Quality::lowClick() { Choose(0); }
void Quality::mediumClick() { Choose(1); }
void Quality::highClick() { Choose(2); }

KINETIC_TYPE(Quality, engine::core::Behaviour) {
    t.field("lowTick", &Quality::lowTick);
    t.field("mediumTick", &Quality::mediumTick);
    t.field("highTick", &Quality::highTick);
    t.op("lowClick", &Quality::lowClick);
    t.op("mediumClick", &Quality::mediumClick);
    t.op("highClick", &Quality::highClick);
}

}  // namespace game::settings
