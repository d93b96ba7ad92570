/*
 * Checks the text form of a player's save without a world or a store. Records are serialized to
 * XML and read back, and both the exact text and the values are compared. Damaged or foreign text
 * must be refused with a reason, while absent and unknown elements are tolerated. A last test
 * covers the names of the character keys.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/settings/SaveManager.h"
#include "game/settings/StoredKeys.h"

using game::settings::PlayerSave;
using game::settings::SaveManager;

namespace {

// Expects bare line feeds; text that already has carriage returns would get a second one.
std::string WithCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// A record with every switch away from its default and with floats that are hard to print: very
// small, negative, and with many digits. The first and last of the 100 times are both set, so an
// error at either end shows.
PlayerSave Unusual() {
    PlayerSave s;
    s.times[0] = 0.1f;
    s.times[1] = 1e-7f;
    s.times[57] = -2.5f;
    s.times[99] = 123456.79f;
    s.SetCameraShake(false);
    s.SetMotionBlur(false);
    s.SetSlowmo(false);
    s.SetGraphics(false);
    s.SetMuted(true);
    s.SetSensitivity(0.1f);
    s.SetFov(123456.79f);
    s.SetVolume(1e-7f);
    s.SetMusic(0.0f);
    return s;
}

}  // namespace

// Compares the whole text, so indentation, element order and the missing final line break all
// count.
TEST(SaveDocument, AFreshRecordIsWrittenInTheSerializerForm) {
    std::string expected =
        "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n"
        "<PlayerSave xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
        "  <times>\n";
    // All 100 times are written, even when they are zero.
    for (int i = 0; i < 100; ++i) expected += "    <float>0</float>\n";
    expected +=
        "  </times>\n"
        "  <cameraShake>true</cameraShake>\n"
        "  <motionBlur>true</motionBlur>\n"
        "  <slowmo>true</slowmo>\n"
        "  <graphics>true</graphics>\n"
        "  <muted>false</muted>\n"
        "  <sensitivity>1</sensitivity>\n"
        "  <fov>80</fov>\n"
        "  <volume>0.75</volume>\n"
        "  <music>0.5</music>\n"
        "</PlayerSave>";
    EXPECT_EQ(SaveManager::Serialize(PlayerSave{}), expected);
}

TEST(SaveDocument, EveryValueReadsBackExactlyWhicheverLineEndsItHas) {
    const PlayerSave save = Unusual();
    const std::string text = SaveManager::Serialize(save);
    // Floats are written with just enough digits to read back to the same value: 0.1, not
    // 0.100000001.
    EXPECT_NE(text.find("\n    <float>0.1</float>\n    <float>1e-07</float>\n"), std::string::npos);
    EXPECT_NE(text.find("\n    <float>123456.79</float>\n  </times>\n"), std::string::npos);

    // Carriage returns must not reach the values, and writing the record again gives plain line
    // feeds.
    for (const std::string& stored : {text, WithCrLf(text)}) {
        std::string error;
        const auto back = SaveManager::Deserialize(stored, &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(*back, save);
        EXPECT_EQ(SaveManager::Serialize(*back), text);
    }
}

// Absent elements keep their defaults. The unknown element between the two times takes up no slot,
// so 4 and 5 land at indexes 0 and 1.
TEST(SaveDocument, MissingAndUnknownElementsDoNotSpoilARecord) {
    const auto back = SaveManager::Deserialize(
        "<PlayerSave><later>x</later><times><float>4</float><other/><float>5</float></times>"
        "<fov>90</fov></PlayerSave>");
    ASSERT_TRUE(back);
    PlayerSave expected;
    expected.times[0] = 4;
    expected.times[1] = 5;
    expected.SetFov(90);
    EXPECT_EQ(*back, expected);
}

TEST(SaveDocument, UnreadableTextIsRefusedWithAReason) {
    const std::string good = SaveManager::Serialize(PlayerSave{});
    for (const std::string& text : {
             std::string(),
             std::string("not a document"),
             good.substr(0, good.size() / 2),
             std::string("<Settings><fov>90</fov></Settings>"),
             std::string("<PlayerSave><muted>maybe</muted></PlayerSave>"),
             std::string("<PlayerSave><fov>wide</fov></PlayerSave>"),
             std::string("<PlayerSave><times><float>0</float><float>1..5</float></times></PlayerSave>"),
         }) {
        // Declared anew for each text, so a reason left by the previous one cannot satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(SaveManager::Deserialize(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(StoredKeys, CharacterKeysAppendTheDecimalIndex) {
    using game::settings::keys::UnlockedPlayerKey;
    EXPECT_EQ(UnlockedPlayerKey(0), "UnlockedPlayer0");
    EXPECT_EQ(UnlockedPlayerKey(7), "UnlockedPlayer7");
    EXPECT_EQ(UnlockedPlayerKey(12), "UnlockedPlayer12");
}
