/*
 * Writes a map's stored best time into a label when the object is enabled, and blanks it while no
 * record exists.
 */
#include "game/levels/BestTime.h"

#include "engine/core/World.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Text.h"
#include "game/levels/Records.h"
#include "game/levels/Timer.h"
#include "engine/core/FieldCodecs.h"

namespace game::levels {

void BestTime::OnEnable() {
    auto* text = GetComponent<engine::ui::Text>();
    const auto* store = world().Get<engine::storage::SettingsStore>();
    // With no label, store or map name, the text already there stays.
    if (!text || !store || map.empty()) return;
    const auto best = Records::BestTime(*store, map);
    text->text = best ? "Best " + Timer::GetFormattedTime(*best) : "";
}

KINETIC_TYPE(BestTime, engine::core::Behaviour) { t.field("map", &BestTime::map); }

}  // namespace game::levels
