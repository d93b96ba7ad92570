#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Vec3.h"

namespace game::levels {

// Where a run's player was along its stopwatch time: what the ghost of a best run
// follows. A pose is kept every kInterval seconds of stopwatch time and in between the
// ghost is interpolated. The track names the version of the map it was run on.
//
// Text form: a first line "ghost 1 VERSION", then one pose a line, "TIME X Y Z YAW".
class GhostTrack {
public:
    struct Pose {
        float time = 0;  // stopwatch seconds
        common::Vec3 position;
        float yaw = 0;  // degrees
    };

    static constexpr float kInterval = 0.05f;

    std::string version;  // of the map (MapVersion)
    std::vector<Pose> poses;

    // Keeps the pose when the first, when kInterval has passed since the last kept one,
    // or when `last` (the run's final pose). Times never go back.
    void Add(const Pose& pose, bool last = false);
    // Interpolated at `time`; before the first pose the first, after the last the last.
    // The track must not be empty.
    Pose At(float time) const;

    std::string Text() const;
    // Nothing when the text is not a track of this form.
    static std::optional<GhostTrack> Parse(std::string_view text);

    // A short fingerprint of a map's scene file (its bytes); "" when unreadable.
    static std::string MapVersion(const std::filesystem::path& sceneFile);
};

}  // namespace game::levels
