/*
 * Out-of-line members of Component and Behaviour, nearly all one-line calls that go from the
 * component to its GameObject and on to the World. Timers and routines keep no state here: the
 * world gets the behaviour as their owner, or just a routine's id. The registration blocks at the
 * end expose the enabled switch to JSON.
 */
#include "engine/core/Component.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/core/FieldCodecs.h"

namespace engine::core {

// Needs an attached component: gameObject_ is null until then and is not tested here, in name() or
// in tag().
World& Component::world() const { return gameObject_->world(); }
const std::string& Component::name() const { return gameObject_->name; }
const std::string& Component::tag() const { return gameObject_->tag; }

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

// Setting the same value again sends nothing. On an inactive object only the flag changes, with no
// notification from here.
void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // The pointer test comes first because world() goes through gameObject_.
    if (gameObject_ && gameObject_->live_ && gameObject_->activeInHierarchy() && !destroyed_)
        world().NotifyEnabled(*this, on);
}

// A single call passes -1 where InvokeRepeating passes its period.
void Behaviour::Invoke(std::string_view op, float delaySeconds) { world().ScheduleInvoke(*this, op, delaySeconds, -1); }
void Behaviour::InvokeRepeating(std::string_view op, float delaySeconds, float periodSeconds) {
    world().ScheduleInvoke(*this, op, delaySeconds, periodSeconds);
}
void Behaviour::CancelInvoke(std::string_view op) { world().CancelInvokes(*this, op); }
void Behaviour::CancelInvoke() { world().CancelInvokes(*this, {}); }
bool Behaviour::IsInvoking(std::string_view op) const { return world().IsInvoking(*this, op); }
bool Behaviour::IsInvoking() const { return world().IsInvoking(*this, {}); }
RoutineId Behaviour::StartCoroutine(Routine r) { return world().StartRoutine(*this, std::move(r)); }
void Behaviour::StopCoroutine(RoutineId id) { world().StopRoutine(id); }
void Behaviour::StopAllCoroutines() { world().StopRoutines(*this); }
const Time& Behaviour::time() const { return world().time(); }
void Behaviour::Log(std::string_view line) const { world().log().Line(line); }

// Bound to SetEnabled, not the raw flag, so a value read from JSON notifies the world too.
KINETIC_TYPE(Component, void) { t.property<bool>("enabled", &Component::enabled, &Component::SetEnabled); }
KINETIC_TYPE(Behaviour, Component) {}

}  // namespace engine::core
