/*
 * Converts a touch layout to and from one line of text, and mirrors it for the other hand.
 * FromText is strict: it checks each group as it reads it, then that no control was left out, and
 * returns a layout only if all of it holds. `why` is written only on failure.
 */
#include "engine/input/TouchLayout.h"

#include <cmath>
#include <limits>
#include <sstream>

namespace engine::input {

namespace {
// In TouchControl order. The names are part of the saved text, so renaming one makes FromText
// reject layouts stored earlier.
constexpr std::array<std::string_view, kTouchControlCount> kNames = {"Stick", "Look", "Jump", "Crouch",
                                                                     "Fire",  "Pick", "Drop", "Pause"};
bool Within(float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; }
}  // namespace

std::string_view TouchControlName(TouchControl c) { return kNames[static_cast<size_t>(c)]; }

std::optional<TouchControl> TouchControlFromName(std::string_view name) {
    for (int i = 0; i < kTouchControlCount; ++i)
        if (kNames[i] == name) return static_cast<TouchControl>(i);
    return std::nullopt;
}

TouchLayout TouchLayout::Mirrored() const {
    TouchLayout m = *this;
    // Only x changes: a stick zone at 0.25 goes to 0.75 and the look zone takes its place.
    for (auto& p : m.controls) p.centre.x = 1 - p.centre.x;
    return m;
}

std::string TouchLayout::ToText() const {
    std::ostringstream out;
    out.precision(std::numeric_limits<float>::max_digits10);  // exact round trips
    for (int i = 0; i < kTouchControlCount; ++i) {
        const TouchPlacement& p = controls[i];
        out << (i ? ";" : "") << kNames[i] << ' ' << p.centre.x << ' ' << p.centre.y << ' ' << p.size << ' '
            << p.opacity;
    }
    return out.str();
}

std::optional<TouchLayout> TouchLayout::FromText(std::string_view text, std::string& why) {
    TouchLayout layout;
    std::array<bool, kTouchControlCount> seen{};
    std::istringstream groups{std::string(text)};
    std::string group;
    // Empty text yields no groups and fails below as "Stick is missing". One ';' at the very end
    // is accepted, but an empty group between two is not.
    while (std::getline(groups, group, ';')) {
        std::istringstream in(group);
        std::string name, rest;
        TouchPlacement p;
        // The extra read catches a sixth field, as in "Jump 0.9 0.9 1 1 2".
        if (!(in >> name >> p.centre.x >> p.centre.y >> p.size >> p.opacity) || (in >> rest)) {
            why = "\"" + group + "\" is not NAME X Y SIZE OPACITY";
            return std::nullopt;
        }
        const auto c = TouchControlFromName(name);
        if (!c) {
            why = "no control named \"" + name + "\"";
            return std::nullopt;
        }
        if (seen[static_cast<size_t>(*c)]) {
            why = name + " appears twice";
            return std::nullopt;
        }
        // Rejects rather than clamps, unlike TouchControls::SetLayout.
        if (!Within(p.centre.x, 0, 1) || !Within(p.centre.y, 0, 1) || !Within(p.size, kMinSize, kMaxSize) ||
            !Within(p.opacity, kMinOpacity, kMaxOpacity)) {
            why = name + " has a value out of range";
            return std::nullopt;
        }
        seen[static_cast<size_t>(*c)] = true;
        layout[*c] = p;
    }
    for (int i = 0; i < kTouchControlCount; ++i)
        if (!seen[i]) {
            why = std::string(kNames[i]) + " is missing";
            return std::nullopt;
        }
    return layout;
}

}  // namespace engine::input
