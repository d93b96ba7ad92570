/*
 * Turns play time into a bone rotation: Wrap maps the time into the clip, and Sample blends the
 * two keys around it.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine::anim {

common::Quat AnimationClip::Track::Sample(float t) const {
    if (keys.empty()) return common::Quat::identity();
    if (t <= keys.front().time) return keys.front().rotation;
    if (t >= keys.back().time) return keys.back().rotation;
    // Here t is past the first key and before the last, so next is neither begin() nor end().
    const auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    const float span = b.time - a.time;
    return common::Slerp(a.rotation, b.rotation, span > 0 ? (t - a.time) / span : 1.0f);
}

float AnimationClip::Wrap(float t) const {
    if (length <= 0) return 0;
    if (!loop) return std::min(t, length);
    // With a length of 2, t = 5 gives 5 - 2 * 2 = 1.
    return t - std::floor(t / length) * length;
}

}  // namespace engine::anim
