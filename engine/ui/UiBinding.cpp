/*
 * Ties a UI event to an operation that is looked up by name on a component. ReadBinding() parses
 * the JSON, resolves the target and uses Problem() to reject a binding that could not be called;
 * Invoke() repeats the lookup at each call and reports failure as false. Both checks go through
 * Fit(), which keeps them in agreement about arguments. WriteBinding() writes keys that
 * ReadBinding() accepts.
 */
#include "engine/ui/UiBinding.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"

namespace engine::ui {

using core::ArgKind;
using core::Json;
using core::OpArg;

namespace {

const char* KindName(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "no argument";
        case ArgKind::Int: return "a whole number";
        case ArgKind::Float: return "a number";
        case ArgKind::Bool: return "a bool";
        case ArgKind::String: return "a string";
    }
    return "?";
}

// The argument as the operation takes it: whole numbers pass for float parameters,
// and a value-passing binding without an argument hands over the value.
std::optional<OpArg> Fit(const OpArg& arg, ArgKind wanted, std::optional<float> value) {
    // Relies on the alternatives of OpArg standing in the order of ArgKind, as do the casts in
    // Problem().
    const auto given = static_cast<ArgKind>(arg.index());
    if (given == wanted) return arg;
    // A given 3 passes as 3.0, but there is no conversion the other way: 3.0 for a whole-number
    // parameter is refused.
    if (given == ArgKind::Int && wanted == ArgKind::Float) return OpArg(static_cast<float>(std::get<int>(arg)));
    // An argument stored in the binding wins, because the event's value is used only when there is
    // none.
    if (given == ArgKind::None && wanted == ArgKind::Float && value) return OpArg(*value);
    return std::nullopt;
}

}  // namespace

// Nothing is checked here; a wrong operation name or argument shows up only in Problem() or
// Invoke().
UiBinding UiBinding::To(core::Component& target, std::string op, OpArg arg) {
    UiBinding b;
    b.target = &target;
    b.type = target.type() ? target.type()->name : "";
    b.op = std::move(op);
    b.arg = std::move(arg);
    return b;
}

std::string UiBinding::Problem(bool passesValue) const {
    const core::Component* c = target.get();
    if (!c) return "the binding has no target";
    const std::string typeName = c->type() ? c->type()->name : "the target";
    const core::OpInfo* o = core::FindOp(*c, op);
    if (!o) return typeName + " has no operation \"" + op + "\"";
    // Only the kind counts for this check, so 0 stands in for the value that arrives with the
    // event.
    if (!Fit(arg, o->arg, passesValue ? std::optional<float>(0.0f) : std::nullopt))
        return typeName + "." + op + " takes " + KindName(o->arg) + ", the binding gives " +
               KindName(static_cast<ArgKind>(arg.index()));
    return {};
}

bool UiBinding::Invoke(std::optional<float> value) const {
    core::Component* c = target.get();
    if (!c) return false;
    const core::OpInfo* o = core::FindOp(*c, op);
    if (!o) return false;
    // Empty when the argument does not fit, and then the operation is not called and the result is
    // false.
    const auto a = Fit(arg, o->arg, value);
    return a && core::CallOp(*c, op, *a);
}

void ReadBinding(const Json& j, UiBinding& v, core::LoadContext& ctx, bool passesValue) {
    if (!j.is_object()) core::ThrowType("a binding {\"target\", \"op\"}", j);
    // Without this check a misspelt "arg" would be dropped and the operation called without its
    // argument.
    for (auto& [key, value] : j.items())
        if (key != "target" && key != "type" && key != "op" && key != "arg")
            throw core::ContentError("unknown key \"" + key + "\" in a binding (target, type, op, arg)");
    if (!j.contains("op") || !j["op"].is_string()) throw core::ContentError("a binding needs \"op\": the operation name");
    if (!j.contains("target") || !j["target"].is_string())
        throw core::ContentError("a binding needs \"target\": \"#id\" of an object or component");
    // The checks above leave v untouched when they throw; from here on an exception can leave it
    // partly filled.
    v = {};
    v.op = j["op"].get<std::string>();
    const core::TypeInfo* wanted = nullptr;
    if (j.contains("type")) {
        if (!j["type"].is_string()) core::ThrowType("a type name", j["type"]);
        v.type = j["type"].get<std::string>();
        wanted = core::TypeRegistry::instance().Find(v.type);
        if (!wanted || !wanted->isComponent) throw core::ContentError("unknown component type \"" + v.type + "\"");
    }
    if (j.contains("arg")) {
        const Json& a = j["arg"];
        // Whole numbers are tested before is_number(), which is true for them as well: 3 becomes
        // an int, 3.5 a float. A null counts as no argument.
        if (a.is_boolean()) v.arg = a.get<bool>();
        else if (a.is_number_integer()) v.arg = core::ReadNumber<int>(a);
        else if (a.is_number()) v.arg = core::ReadNumber<float>(a);
        else if (a.is_string()) v.arg = a.get<std::string>();
        else if (!a.is_null()) core::ThrowType("an argument (whole number, number, bool or string)", a);
    }
    // The callback writes through this pointer, so v must still be at the same address when it
    // runs.
    UiBinding* slot = &v;
    core::ReadRef(j["target"], ctx, [slot, wanted, passesValue](core::GameObject* obj, core::Component* comp) {
        core::Component* target = comp;
        if (target && wanted && !(target->type() && target->type()->IsA(*wanted)))
            throw core::ContentError("the target is a " + (target->type() ? target->type()->name : std::string("?")) +
                                     ", not a " + wanted->name);
        // The reference named an object, so its components are searched in order and the first
        // match wins: one of the wanted type, or without "type" one that has the operation. Where
        // two components share an operation name, "type" is what tells them apart.
        if (!target && obj) {
            for (auto& c : obj->components()) {
                const bool fits = wanted ? c->type() && c->type()->IsA(*wanted) : core::FindOp(*c, slot->op) != nullptr;
                if (fits) {
                    target = c.get();
                    break;
                }
            }
            if (!target)
                throw core::ContentError(wanted ? "the object \"" + obj->name + "\" has no " + wanted->name
                                                : "no component of \"" + obj->name + "\" has an operation \"" +
                                                      slot->op + "\"");
        }
        slot->target = target;
        // Has to come before target->type() below: if neither an object nor a component was given,
        // target is null and Problem() turns that into an error.
        if (const std::string problem = slot->Problem(passesValue); !problem.empty()) throw core::ContentError(problem);
        // A type that was written out is kept, even if the target's own type is derived from it.
        if (slot->type.empty() && target->type()) slot->type = target->type()->name;
    });
}

Json WriteBinding(const UiBinding& v) {
    Json j = {{"target", core::WriteRef(v.target.get())}, {"type", v.type}, {"op", v.op}};
    std::visit(
        [&](const auto& a) {
            // monostate stands for no argument and has no JSON value, so the key is left out,
            // which ReadBinding() allows.
            if constexpr (!std::is_same_v<std::decay_t<decltype(a)>, std::monostate>) j["arg"] = a;
        },
        v.arg);
    return j;
}

}  // namespace engine::ui
