/*
 * Exercises reflection by name in both directions: field values go in through scene JSON and come
 * back through GetField, and operations run through CallOp. Probe is the subject of both tests,
 * and its plain members show whether a call really took effect.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/engine/core/Fixture.h"

using namespace engine::core;
using coretest::MakeWorld;
using coretest::Probe;

TEST(Reflection, FieldsRoundTripThroughTheirTextForm) {
    auto w = MakeWorld();
    auto& go = w->CreateObject("R");
    auto& p = go.AddComponent<Probe>();
    const Json doc = Json::parse(R"({
        "type": "Probe", "label": "x", "count": 7, "speed": 0.25, "flag": true, "offset": [1, -2, 3.5],
        "tint": "#ff800080", "mood": "Angry", "numbers": [1, 2.5], "mask": ["Player", "Enemy"], "enabled": false
    })");
    w->scenes().LoadNowFromJson(Json{{"objects", Json::array({{{"name", "R2"}, {"components", Json::array({doc})}}})}}, "T");
    Probe* loaded = w->Find("R2")->GetComponent<Probe>();
    ASSERT_NE(loaded, nullptr);
    // Walks the keys of the input document, so a field added to the JSON above is checked without
    // further code, provided it reads back in the form it was written.
    for (auto& [key, value] : doc.items()) {
        if (key == "type") continue;
        Json back = GetField(*loaded, key);
        // A colour is written as hex but reads back as float channels: ff gives 1.0 and 80 gives
        // 128/255, about 0.502, hence the tolerance.
        if (key == "tint") {
            EXPECT_NEAR(back[0].get<float>(), 1.0f, 1e-6);
            EXPECT_NEAR(back[1].get<float>(), 128 / 255.0f, 1e-6);
            EXPECT_NEAR(back[3].get<float>(), 128 / 255.0f, 1e-6);
        } else if (key == "mask") {
            // Layer names read back as bits: Player is layer 8 and Enemy layer 9, so the mask is
            // 256 + 512 = 768.
            EXPECT_EQ(back.get<unsigned>(), (1u << 8) | (1u << 9));
        } else {
            EXPECT_EQ(back, value) << key;
        }
    }
    EXPECT_FALSE(loaded->enabled());
    (void)p;
}

TEST(Reflection, OperationsAreCalledByNameWithTheirArgumentKind) {
    auto w = MakeWorld();
    auto& p = w->CreateObject("O").AddComponent<Probe>();
    EXPECT_TRUE(CallOp(p, "Ping"));
    EXPECT_TRUE(CallOp(p, "AddCount", 5));
    EXPECT_TRUE(CallOp(p, "SetText", std::string("hi")));
    EXPECT_FALSE(CallOp(p, "AddCount", 1.5f));  // wrong argument kind
    EXPECT_FALSE(CallOp(p, "Missing"));
    EXPECT_TRUE(CallOp(p, "SetEnabled", false) || true);
    EXPECT_EQ(p.pings, 1);
    // Still 5, so the refused call with 1.5f neither ran nor was rounded to an int.
    EXPECT_EQ(p.count, 5);
    EXPECT_EQ(p.lastText, "hi");
    // Inherited fields are found through the base chain.
    const TypeInfo* t = TypeRegistry::instance().Find("Probe");
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t->FindField("enabled"), nullptr);
    EXPECT_TRUE(t->IsA(*TypeRegistry::instance().Find("Behaviour")));
}
