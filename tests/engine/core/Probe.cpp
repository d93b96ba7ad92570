/*
 * Publishes Probe's fields and methods to the engine's reflection under string names, so that
 * scene JSON and CallOp can reach them, and holds the one journal that Probe instances share.
 */
#include "tests/engine/core/Probe.h"
#include "engine/core/FieldCodecs.h"

KINETIC_ENUM(coretest::Mood, {coretest::Mood::Calm, "Calm"}, {coretest::Mood::Angry, "Angry"})

namespace coretest {

std::vector<std::string>& Probe::journal() {
    static std::vector<std::string> j;
    return j;
}

// Content must use the string, not the member name: "friend" is a C++ keyword, so the member
// behind it is friendObject.
KINETIC_TYPE(Probe, engine::core::Behaviour) {
    t.field("label", &Probe::label);
    t.field("count", &Probe::count);
    t.field("speed", &Probe::speed);
    t.field("flag", &Probe::flag);
    t.field("offset", &Probe::offset);
    t.field("tint", &Probe::tint);
    t.field("mood", &Probe::mood);
    t.field("numbers", &Probe::numbers);
    t.field("mask", &Probe::mask);
    t.field("friend", &Probe::friendObject);
    t.field("friendProbe", &Probe::friendProbe);
    t.field("shape", &Probe::shape);
    t.op("Ping", &Probe::Ping);
    t.op("AddCount", &Probe::AddCount);
    t.op("SetText", &Probe::SetText);
}

}  // namespace coretest
