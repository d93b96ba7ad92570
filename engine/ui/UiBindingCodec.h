/*
 * Sends both binding types through the same ReadBinding and WriteBinding, so they share one JSON
 * form; only the passesValue flag, false or true, tells them apart on reading.
 */
#pragma once
// The scene-file codecs of UI bindings; for source files only (see FieldCodecs.h).
#include "engine/core/FieldCodecs.h"
#include "engine/ui/UiBinding.h"

namespace engine::core {
template <>
struct Codec<ui::UiBinding> {
    static const char* kind() { return "ui binding"; }
    static void Read(const Json& j, ui::UiBinding& v, LoadContext& ctx) { ui::ReadBinding(j, v, ctx, false); }
    static Json Write(const ui::UiBinding& v) { return ui::WriteBinding(v); }
};
template <>
struct Codec<ui::UiValueBinding> {
    static const char* kind() { return "ui value binding"; }
    static void Read(const Json& j, ui::UiValueBinding& v, LoadContext& ctx) { ui::ReadBinding(j, v, ctx, true); }
    // UiValueBinding adds no fields, so writing its base part loses nothing.
    static Json Write(const ui::UiValueBinding& v) { return ui::WriteBinding(v); }
};
}  // namespace engine::core
