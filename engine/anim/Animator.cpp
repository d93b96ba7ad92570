#include "engine/anim/Animator.h"

#include "engine/core/Reflection.h"
#include "engine/core/FieldCodecs.h"

namespace engine::anim {

namespace {
template <class M>
auto Lookup(const M& m, std::string_view name) -> typename M::mapped_type {
    auto it = m.find(name);
    return it == m.end() ? typename M::mapped_type{} : it->second;
}
}  // namespace

float Animator::GetFloat(std::string_view name) const { return Lookup(floats_, name); }
bool Animator::GetBool(std::string_view name) const { return Lookup(bools_, name); }
int Animator::GetInteger(std::string_view name) const { return Lookup(ints_, name); }

KINETIC_TYPE(Animator, engine::core::Component) { t.field("state", &Animator::state); }

}  // namespace engine::anim
