#pragma once
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine::ui {

// A UI event bound to a reflected operation of a component, written in a scene as
//   { "target": "#menu", "type": "MainMenuScriptHandler", "op": "selectLevel", "arg": 2 }
// "target" names an object (or a component id) of the same file; "type", when given,
// picks the object's component of that reflected type, otherwise the first component
// that has the operation; "arg" (a whole number, number, bool or string) is passed to
// the operation. An unknown type or operation, or an argument the operation does not
// take, is a content error when the scene loads.
struct UiBinding {
    core::Ref<core::Component> target;
    std::string type;  // reflected type name of the target (filled in at load)
    std::string op;
    core::OpArg arg;   // std::monostate: none

    // A binding made in code.
    static UiBinding To(core::Component& target, std::string op, core::OpArg arg = {});
    // What keeps the binding from being called (empty when it can be). With
    // `passesValue` a float operation without an argument of its own takes the value.
    std::string Problem(bool passesValue) const;
    // Calls the operation; false when the target is gone or the call does not fit.
    bool Invoke(std::optional<float> value = std::nullopt) const;
};

// A slider's binding: a float operation without an argument of its own receives the
// new value; an operation without parameters is simply called.
struct UiValueBinding : UiBinding {};

// Shared by both codecs (engine/ui/UiBindingCodec.h).
void ReadBinding(const core::Json& j, UiBinding& v, core::LoadContext& ctx, bool passesValue);
core::Json WriteBinding(const UiBinding& v);

}  // namespace engine::ui
