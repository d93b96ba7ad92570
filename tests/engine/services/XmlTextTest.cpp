/*
 * Checks that floats and booleans turn into text and back by fixed rules. Tables test the writers
 * and the readers separately, and a walk over float bit patterns passes the writer's output to the
 * reader, so the two have to agree. The readers return an optional, which is empty for text they
 * refuse.
 */
#include "engine/services/XmlText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

using engine::services::FormatBool;
using engine::services::FormatFloat;
using engine::services::ParseBool;
using engine::services::ParseFloat;

TEST(XmlText, FloatsAreWrittenInTheirShortestRoundTripForm) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.75f, "0.75"}, {80.0f, "80"},  {1.0f, "1"},           {0.5f, "0.5"},          {0.0f, "0"},
        {-0.0f, "-0"},   {0.1f, "0.1"},  {1e-7f, "1e-07"},      {123456.79f, "123456.79"}, {-2.5f, "-2.5"},
        {3e38f, "3e+38"}, {inf, "INF"}, {-inf, "-INF"},
    };
    // The float nearest 123456.79 is 123456.7890625, but its neighbours are 1/128 away, so eight
    // digits already identify it.
    for (auto& c : cases) EXPECT_EQ(FormatFloat(c.value), c.text) << c.text;
    EXPECT_EQ(FormatFloat(std::nanf("")), "NaN");
}

TEST(XmlText, EveryWrittenFloatReadsBackToTheSameBits) {
    // A stride through the whole bit space covers subnormals, both signs and large
    // exponents; it skips NaN payloads, which the text form does not keep.
    for (std::uint64_t bits = 0; bits <= 0xffffffffu; bits += 0x10001u) {
        // Step k has the bits k * 0x10001, so both 16-bit halves equal k: 0x3f80 gives 0x3f803f80.
        // The counter is 64 bits wide because a 32-bit one would wrap and never end the loop.
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        if (std::isnan(f)) continue;
        const auto back = ParseFloat(FormatFloat(f));
        ASSERT_TRUE(back) << FormatFloat(f);
        // Comparing floats would not notice a lost sign, since 0.0f == -0.0f.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(*back), std::bit_cast<std::uint32_t>(f)) << FormatFloat(f);
    }
    EXPECT_TRUE(std::isnan(ParseFloat("NaN").value()));
}

TEST(XmlText, FloatReadingAcceptsSerializerVariantsAndRejectsJunk) {
    const struct {
        const char* text;
        std::optional<float> value;
    } cases[] = {
        {" 1.5\r\n", 1.5f},  {"+2", 2.0f},         {"1E-07", 1e-7f}, {"-INF", -std::numeric_limits<float>::infinity()},
        {"inf", std::numeric_limits<float>::infinity()},
        {"", std::nullopt},  {"  ", std::nullopt}, {"abc", std::nullopt}, {"1.5x", std::nullopt},
        {"1,5", std::nullopt}, {"+-1", std::nullopt}, {"+", std::nullopt}, {"1e50", std::nullopt},
        {"0x10", std::nullopt},
    };
    // 1e50 is above the largest float, about 3.4e38, and must give no value rather than infinity.
    for (auto& c : cases) EXPECT_EQ(ParseFloat(c.text), c.value) << '"' << c.text << '"';
}

TEST(XmlText, BooleansUseTheSchemaForms) {
    EXPECT_EQ(FormatBool(true), "true");
    EXPECT_EQ(FormatBool(false), "false");
    const struct {
        const char* text;
        std::optional<bool> value;
    } cases[] = {
        {"true", true},  {"false", false},      {"1", true},           {" 0\n", false},
        {"True", std::nullopt}, {"yes", std::nullopt}, {"", std::nullopt}, {"2", std::nullopt},
    };
    for (auto& c : cases) EXPECT_EQ(ParseBool(c.text), c.value) << '"' << c.text << '"';
}
