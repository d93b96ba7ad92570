/*
 * Checks that a panel slides up to its resting place while its veil fades, driven by real time and
 * not game time, and that showing it again restarts the slide.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/menus/PanelTransition.h"

using game::menus::PanelTransition;

TEST(PanelTransition, APanelRisesIntoPlaceAndItsVeilClearsInRealTimeEvenWhilePaused) {
    engine::core::World w{{.contentDir = engine::core::DefaultContentDir(), .headless = true, .seed = 1}};
    w.log().SetEcho(false);
    auto& canvas = w.CreateObject("Canvas");
    canvas.AddComponent<engine::ui::Canvas>();
    auto& panel = w.CreateObject("Panel", &canvas.transform());
    auto& rect = panel.AddComponent<engine::ui::RectTransform>();
    rect.anchoredPosition = {10, 20};
    auto& veilObject = w.CreateObject("Veil", &panel.transform());
    veilObject.AddComponent<engine::ui::RectTransform>();
    auto& veil = veilObject.AddComponent<engine::ui::Image>();
    panel.SetActive(false);
    auto& slide = panel.AddComponent<PanelTransition>();
    slide.veil = engine::core::Ref<engine::ui::Image>(&veil);
    w.Step(1.0f / 60);

    // Game time stands still from here on, so any movement must come from real time.
    w.time().SetTimeScale(0);
    panel.SetActive(true);
    // The offset and the veil are set by SetActive itself, before any frame could show the panel
    // in its final place.
    EXPECT_FLOAT_EQ(rect.anchoredPosition.y, 20 - slide.distance);
    EXPECT_FLOAT_EQ(veil.color.a, slide.veilAlpha);
    w.Step(1.0f / 60);
    EXPECT_GT(rect.anchoredPosition.y, 20 - slide.distance);
    EXPECT_LT(rect.anchoredPosition.y, 20);
    // 1 + 14 frames at 1/60 make 0.25 s.
    w.Run(14, 1.0f / 60);  // a quarter of a second, none of it game time
    EXPECT_TRUE(slide.settled());
    EXPECT_FLOAT_EQ(rect.anchoredPosition.x, 10);
    EXPECT_FLOAT_EQ(rect.anchoredPosition.y, 20);
    EXPECT_FLOAT_EQ(veil.color.a, 0);

    // Hidden halfway in and shown again: it starts from the beginning, below its place.
    panel.SetActive(false);
    panel.SetActive(true);
    w.Step(1.0f / 60);
    panel.SetActive(false);
    // Hiding puts the panel back at 20, so the next slide starts from the true place and offsets
    // do not add up.
    EXPECT_FLOAT_EQ(rect.anchoredPosition.y, 20);
    panel.SetActive(true);
    EXPECT_FLOAT_EQ(rect.anchoredPosition.y, 20 - slide.distance);
}
