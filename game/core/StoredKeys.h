#pragma once
#include <string>
#include <string_view>

#include "common/Assert.h"

// Every key the game keeps in the settings store, in one place. Readers use the store's
// own default (0, or "" for strings) unless a constant below gives another one.
namespace game::core::keys {

// Integers.
inline constexpr std::string_view TotalLevelsUnlocked = "TotalLevelsUnlocked";  // highest unlocked career level
inline constexpr std::string_view SelectedLevel = "SelectedLevel";              // career level to play
inline constexpr std::string_view DownTownMode = "DownTownMode";                // 1: career mode chosen
inline constexpr std::string_view FreeMode = "FreeMode";                        // 2: free mode chosen
inline constexpr std::string_view CurrentSelectedPlayer = "currentSelectedPlayer";  // character to play
inline constexpr std::string_view UnlockedPlayerPrefix = "UnlockedPlayer";      // + index: 1 when owned
inline constexpr std::string_view TotalCoinsEarned = "TotalCoinsEarned";        // coin balance
inline constexpr std::string_view FirstTimeComing_1 = "FirstTimeComing_1";      // non-zero: balance initialised
inline constexpr std::string_view NextLevel = "nextlevel";        // 1: menu opens the level selection at once
inline constexpr std::string_view ComingFromGP = "ComingFromGP";  // 1: a level ran since the menu started
inline constexpr std::string_view Consent = "Consent";            // 1: advertising consent given
inline constexpr std::string_view Settings = "Settings";          // graphics quality: 0 low, 1 medium, 2 high
inline constexpr std::string_view InvertY = "InvertY";            // 1: the mouse and sticks look up when pushed down
inline constexpr std::string_view GyroAim = "GyroAim";            // 1: the gyroscope adds to the look (off by default)
inline constexpr std::string_view Ghost = "Ghost";                // 0: no ghost of the best run on a map
inline constexpr int GhostDefault = 1;

// Floats.
inline constexpr std::string_view Vol = "Vol";        // master listener volume
inline constexpr std::string_view SFXVol = "SFXVol";  // sound-effect source volume
inline constexpr float VolDefault = 1.0f;
inline constexpr float SFXVolDefault = 1.0f;
inline constexpr std::string_view StickSensitivity = "StickSensitivity";  // the right stick's look speed factor
inline constexpr std::string_view GyroSensitivity = "GyroSensitivity";    // the gyroscope's look factor
inline constexpr float StickSensitivityDefault = 1.0f;
inline constexpr float GyroSensitivityDefault = 1.0f;

// Strings.
inline constexpr std::string_view Save = "save";  // the settings record (XML)
// The player's touch-control layout (engine::input::TouchLayout text); "" or missing:
// the standard layout.
inline constexpr std::string_view TouchLayout = "TouchLayout";
// Where an unreadable record is kept when a fresh one replaces it.
inline constexpr std::string_view SaveUnreadable = "save.unreadable";
// The player's bindings ("Forward=W,UpArrow;...;Drop=Q,None" and "Forward=DpadUp;...;Drop=Y");
// absent or unreadable: the defaults.
inline constexpr std::string_view ControlsKeys = "ControlsKeys";
inline constexpr std::string_view ControlsPad = "ControlsPad";

// Time-trial records, one of each per map, the map's scene name following the prefix:
// the best time (float seconds, absent until a first win), the input of the run that set
// it (an input script, frame 0 the map's first frame) and its pose track (the ghost's; see
// game/levels/GhostTrack.h). Both texts name the version of the map they were made on.
inline constexpr std::string_view BestTimePrefix = "BestTime_";
inline constexpr std::string_view BestRunPrefix = "BestRun_";
inline constexpr std::string_view BestGhostPrefix = "BestGhost_";

inline std::string MapKey(std::string_view prefix, std::string_view map) {
    KINETIC_ASSERT(!map.empty(), "a record belongs to a map");
    return std::string(prefix) + std::string(map);
}

// "UnlockedPlayer" followed by the index in decimal: "UnlockedPlayer0", "UnlockedPlayer12".
inline std::string UnlockedPlayerKey(int index) {
    KINETIC_ASSERT(index >= 0, "a stored key of the list");
    return std::string(UnlockedPlayerPrefix) + std::to_string(index);
}

}  // namespace game::core::keys
