#pragma once
#include <string>
#include <vector>

#include "common/Quat.h"

namespace engine::anim {

// A keyframed pose: local rotations of named bones over time. Bones are paths below the
// animator's object ("Hips/Spine/Head"); keys are sorted by time and blended by slerp.
struct AnimationClip {
    struct Key {
        float time = 0;  // seconds
        common::Quat rotation;
    };
    struct Track {
        std::string bone;
        std::vector<Key> keys;
        // The rotation at `t` seconds into the clip (held past the ends).
        common::Quat Sample(float t) const;
    };

    std::string name;
    float length = 1;  // seconds; a looping clip wraps at it
    bool loop = true;
    std::vector<Track> tracks;

    // Clip time for `t` seconds of play: wrapped when looping, held at the end otherwise.
    float Wrap(float t) const;
};

}  // namespace engine::anim
