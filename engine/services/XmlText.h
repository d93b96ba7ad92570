#pragma once
#include <optional>
#include <string>
#include <string_view>

// Text forms of XML Schema values, as object serializers write them.
namespace engine::services {

// The shortest decimal text that reads back to the same float ("0.75", "80", "1e-07");
// "INF", "-INF" and "NaN" for the non-finite values.
std::string FormatFloat(float value);
// Accepts what FormatFloat writes, plus surrounding whitespace, a leading '+' and
// lower-case infinities; null for anything else (also for values beyond float range).
std::optional<float> ParseFloat(std::string_view text);

// "true" / "false".
std::string FormatBool(bool value);
// "true", "false", "1" or "0", with surrounding whitespace; null for anything else.
std::optional<bool> ParseBool(std::string_view text);

}  // namespace engine::services
