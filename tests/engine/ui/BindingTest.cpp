/*
 * Loads small JSON scenes whose button or slider names operations on a probe object, then fires
 * the widget directly, without stepping the world. The probe records what reaches it as text, so a
 * test compares one list of strings for order, count and arguments. Faults in a binding show up
 * while the scene loads, as an exception; a target that vanishes later shows up in the world's log
 * when the widget fires.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiProbe.h"

using engine::ui::Button;
using engine::ui::Slider;
using uitest::UiWorld;

namespace {

// A probe object and a button bound to it with the given onClick list.
std::string ButtonScene(const std::string& onClick, const std::string& extra = "") {
    // Both parameters are spliced in as raw JSON. onClick must be a complete array, and extra
    // lands inside the button's component array, so it needs a leading comma. The probe's object
    // and its component carry separate ids, so a binding can target either.
    return R"([
      { "name": "Probe", "id": "probe", "components": [{ "type": "UiProbe", "id": "probeComp" }] },
      { "name": "Canvas", "components": [{ "type": "Canvas" }], "children": [
        { "name": "Button", "components": [{ "type": "RectTransform" }, { "type": "Image" },
          { "type": "Button", "onClick": )" + onClick + R"( })" + extra + R"(] } ] } ])";
}

}  // namespace

TEST(UiBinding, ClickCallsEachBoundOperationWithItsArgument) {
    UiWorld w;
    // The bindings vary the target (object or component id), leave the type out or give it, and
    // cover no argument, whole number, fraction, string and bool.
    w.Load(ButtonScene(R"([
        { "target": "#probe", "op": "Ping" },
        { "target": "#probe", "type": "UiProbe", "op": "Hit", "arg": 7 },
        { "target": "#probe", "op": "Level", "arg": 2.5 },
        { "target": "#probeComp", "op": "Level", "arg": 3 },
        { "target": "#probe", "op": "Open", "arg": "Map1" },
        { "target": "#probe", "op": "Toggle", "arg": true } ])"));
    Button* b = w.world->FindObjectOfType<Button>();
    ASSERT_EQ(b->onClick.size(), 6u);
    EXPECT_EQ(b->onClick[0].type, "UiProbe");  // found by its operation
    b->Click();
    // Calls arrive in list order. The JSON whole number 3 is accepted by the float operation and
    // recorded as 3.000000.
    EXPECT_EQ(w.probe().calls, (std::vector<std::string>{"Ping", "Hit 7", "Level 2.500000", "Level 3.000000",
                                                         "Open Map1", "Toggle on"}));
}

TEST(UiBinding, BadBindingsRefuseTheScene) {
    struct Case {
        const char* onClick;
        const char* message;
    };
    // Each message is a fragment that must occur in the error text. The mismatches run one way:
    // 1.5 is refused for a whole number, while 3 for a float loads in the test above.
    const Case cases[] = {
        {R"([{ "target": "#probe", "op": "Pong" }])", "no component of \"Probe\" has an operation \"Pong\""},
        {R"([{ "target": "#probe", "type": "UiProbe", "op": "Pong" }])", "UiProbe has no operation \"Pong\""},
        {R"([{ "target": "#probe", "op": "Hit", "arg": "seven" }])", "UiProbe.Hit takes a whole number, the binding gives a string"},
        {R"([{ "target": "#probe", "op": "Hit", "arg": 1.5 }])", "UiProbe.Hit takes a whole number, the binding gives a number"},
        {R"([{ "target": "#probe", "op": "Toggle" }])", "UiProbe.Toggle takes a bool, the binding gives no argument"},
        {R"([{ "target": "#probe", "op": "Level" }])", "UiProbe.Level takes a number, the binding gives no argument"},
        {R"([{ "target": "#probe", "op": "Ping", "arg": 1 }])", "UiProbe.Ping takes no argument"},
        {R"([{ "target": "#probe", "type": "Zebra", "op": "Ping" }])", "unknown component type \"Zebra\""},
        {R"([{ "target": "#probe", "type": "Button", "op": "Ping" }])", "the object \"Probe\" has no Button"},
        {R"([{ "target": "#nobody", "op": "Ping" }])", "no object or component with id \"nobody\""},
        {R"([{ "target": "#probe", "op": "Ping", "when": 1 }])", "unknown key \"when\""},
        {R"([{ "target": "#probe" }])", "a binding needs \"op\""},
        {R"([{ "op": "Ping" }])", "a binding needs \"target\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.onClick);
        // A fresh world per case keeps a half-loaded scene from reaching the next one.
        UiWorld w;
        try {
            w.Load(ButtonScene(c.onClick));
            // Reached when Load does not throw. ADD_FAILURE records the failure without leaving
            // the loop, so the remaining cases still run.
            ADD_FAILURE() << "loaded";
        } catch (const engine::core::ContentError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
            EXPECT_NE(what.find("Canvas/Button"), std::string::npos) << what;  // where it is
        }
    }
}

TEST(UiBinding, SliderBindingsPassTheValueToFloatOperations) {
    UiWorld w;
    // None of the first two bindings has an argument: Level receives the slider's value and Ping
    // drops it. Hit keeps its own fixed 2 whatever the value is.
    w.Load(R"([
      { "name": "Probe", "id": "probe", "components": [{ "type": "UiProbe" }] },
      { "name": "Canvas", "components": [{ "type": "Canvas" }], "children": [
        { "name": "Slider", "components": [{ "type": "RectTransform" },
          { "type": "Slider", "maxValue": 10, "value": 4, "onValueChanged": [
            { "target": "#probe", "op": "Level" },
            { "target": "#probe", "op": "Ping" },
            { "target": "#probe", "op": "Hit", "arg": 2 } ] }] } ] } ])");
    Slider* s = w.world->FindObjectOfType<Slider>();
    EXPECT_FLOAT_EQ(s->value(), 4);  // loading sets the value without calling anything
    EXPECT_TRUE(w.probe().calls.empty());
    s->SetValue(6.5f);
    s->SetValue(6.5f);  // no change, no call
    s->SetValue(99);    // clamped to the range
    EXPECT_EQ(w.probe().calls, (std::vector<std::string>{"Level 6.500000", "Ping", "Hit 2", "Level 10.000000", "Ping",
                                                         "Hit 2"}));
    // Going from 10 to 1 is a real change, so the count staying at 6 (two notified changes times
    // three bindings) shows that the call itself is silent.
    s->SetValueWithoutNotify(1);
    EXPECT_EQ(w.probe().calls.size(), 6u);
}

TEST(UiBinding, ARemovedTargetIsReportedNotCalled) {
    UiWorld w;
    w.Load(ButtonScene(R"([{ "target": "#probe", "op": "Ping" }])"));
    // The binding was accepted at load, while the probe still existed, so the loss can first be
    // noticed at the click.
    w.world->DestroyImmediate(*w.world->Find("Probe"));
    w.world->FindObjectOfType<Button>()->Click();
    EXPECT_TRUE(w.world->log().Contains("cannot call UiProbe.Ping"));
}
