/*
 * Converts floats and booleans to and from XML text; the parsers trim first and then demand that
 * the whole remainder matches.
 */
#include "engine/services/XmlText.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "common/FloatText.h"

namespace engine::services {

namespace {

std::string_view TrimXmlSpace(std::string_view s) {
    constexpr std::string_view space = " \t\r\n";
    const auto first = s.find_first_not_of(space);
    // Without this return, substr would throw on npos for blank text.
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

}  // namespace

std::string FormatFloat(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    return common::FloatText(value);
}

std::optional<float> ParseFloat(std::string_view text) {
    std::string_view s = TrimXmlSpace(text);
    if (s == "INF") return HUGE_VALF;
    if (s == "-INF") return -HUGE_VALF;
    if (s == "NaN") return std::nanf("");
    // from_chars takes no leading '+', so it is dropped here; "+-5" keeps its plus and fails
    // instead of reading as -5.
    if (s.size() > 1 && s[0] == '+' && s[1] != '-') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    float value = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
    // The pointer test rejects trailing characters: "1.5x" stops at the x.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return value;
}

std::string FormatBool(bool value) { return value ? "true" : "false"; }

// Matching is case-sensitive, so "True" gives null.
std::optional<bool> ParseBool(std::string_view text) {
    const std::string_view s = TrimXmlSpace(text);
    if (s == "true" || s == "1") return true;
    if (s == "false" || s == "0") return false;
    return std::nullopt;
}

}  // namespace engine::services
