/*
 * Registers the probe's methods as named operations, so that bindings in a scene's JSON can call
 * them by name.
 */
#include "tests/engine/ui/UiProbe.h"

#include "engine/core/Reflection.h"
#include "engine/core/FieldCodecs.h"

namespace uitest {

KINETIC_TYPE(UiProbe, engine::core::Behaviour) {
    t.op("Ping", &UiProbe::Ping);
    t.op("Hit", &UiProbe::Hit);
    t.op("Level", &UiProbe::Level);
    t.op("Open", &UiProbe::Open);
    t.op("Toggle", &UiProbe::Toggle);
}

}  // namespace uitest
