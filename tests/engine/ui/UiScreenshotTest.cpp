#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "tests/engine/ui/WindowWorld.h"

#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    // Pixels of a rect (origin top-left) above `level` on every channel.
    int BrightIn(int x0, int y0, int x1, int y1, int level = 200) const {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
                const unsigned char* p = At(x, y);
                n += p[0] > level && p[1] > level && p[2] > level;
            }
        return n;
    }
};

Picture Read(const std::filesystem::path& file) {
    Picture pic;
    int channels = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &pic.width, &pic.height, &channels, 4);
    if (!data) return pic;
    pic.rgba.assign(data, data + static_cast<size_t>(pic.width) * pic.height * 4);
    stbi_image_free(data);
    return pic;
}

}  // namespace

// The UI draws over the renderer's frame and lands in its screenshot: a text label and
// the touch controls in play, over a camera's dark background; on desktop OpenGL and on
// OpenGL ES.
class UiScreenshot : public testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(Contexts, UiScreenshot, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "GlEs30" : "DesktopGl33"; });

TEST_P(UiScreenshot, ShowsTheTouchControlsAndATextLabel) {
    engine::input::InputOptions options;
    options.emulateTouchFromMouse = true;  // the last input counts as a touch
    uitest::WindowWorld w(options, GetParam());
    auto& renderer = *w.renderer;
    auto& input = *w.input;
    auto& ui = *w.ui;
    ASSERT_NE(ui.font(), nullptr);

    // A camera clearing to dark blue, and a white label over the upper middle (reference 1280 x 720).
    w.Load(R"({"objects": [
      { "name": "Camera", "components": [{ "type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0.1, 0.2, 0.4, 1] }] },
      { "name": "Canvas", "components": [{ "type": "Canvas" }], "children": [
        { "name": "Title", "components": [
          { "type": "RectTransform", "anchoredPosition": [0, 200], "sizeDelta": [600, 120] },
          { "type": "Text", "text": "KINETIC", "fontSize": 96, "alignment": "MiddleCenter", "color": [1, 1, 1, 1] }] } ] } ]})",
           "UiShot");
    input.SetCursorLocked(true);
    w.Step();
    const auto file = std::filesystem::temp_directory_path() /
                      (std::string("kinetic-ui-screenshot") + (GetParam() ? "-es" : "") + ".png");
    renderer.RequestScreenshot(file);
    w.Step();

    const Picture pic = Read(file);
    ASSERT_EQ(pic.width, renderer.width());
    ASSERT_EQ(pic.height, renderer.height());
    const float s = pic.height / 720.0f;  // canvas scale on this screen

    // The camera's colour away from everything.
    const unsigned char* bg = pic.At(pic.width / 2, pic.height * 3 / 4);
    EXPECT_NEAR(bg[0], 25, 3);
    EXPECT_NEAR(bg[1], 51, 3);
    EXPECT_NEAR(bg[2], 102, 3);

    // The label: white strokes inside its rect (600 x 120 around (640, 160) from the top),
    // none in a strip below it.
    const int lx0 = static_cast<int>((640 - 300) * s), lx1 = static_cast<int>((640 + 300) * s);
    const int ly0 = static_cast<int>((160 - 60) * s), ly1 = static_cast<int>((160 + 60) * s);
    const int labelArea = (lx1 - lx0) * (ly1 - ly0);
    EXPECT_GT(pic.BrightIn(lx0, ly0, lx1, ly1), labelArea / 12);
    EXPECT_EQ(pic.BrightIn(lx0, ly1 + 20, (lx0 + lx1) / 2, ly1 + 20 + (ly1 - ly0)), 0);

    // The touch controls: each button's rim is bright, its inside darker than the background
    // (except for the label), and the pause button sits top-left.
    const auto buttons = input.touchControls().buttons();
    ASSERT_EQ(buttons.size(), 6u);
    for (const auto& b : buttons) {
        SCOPED_TRACE(std::string(b.label));
        const auto c = b.area.centre;
        const float r = b.area.radius;
        const unsigned char* rim = pic.At(static_cast<int>(c.x + r - 2), static_cast<int>(c.y));
        EXPECT_GT(rim[0], 150);
        EXPECT_GT(rim[2], 150);
        const unsigned char* inside = pic.At(static_cast<int>(c.x), static_cast<int>(c.y - r * 0.7f));
        EXPECT_LT(inside[2], bg[2]);
        EXPECT_GT(pic.BrightIn(static_cast<int>(c.x - r * 0.6f), static_cast<int>(c.y - r * 0.3f),
                               static_cast<int>(c.x + r * 0.6f), static_cast<int>(c.y + r * 0.3f), 120),
                  0);  // its label
    }
    // Kept when something is off, for a look.
    if (HasFailure()) std::cout << "screenshot: " << file << "\n";
    else std::filesystem::remove(file);
}
