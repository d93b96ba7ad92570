/*
 * Expands a 64-bit seed into four words of state and derives floats, integers, points and
 * rotations from them. Every draw goes through NextU32 and advances that state, so adding,
 * removing or reordering calls changes all later results for the same seed.
 */
#include "common/Random.h"

#include <algorithm>

namespace common {

namespace {
std::uint64_t splitmix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
std::uint32_t rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Random::Seed(std::uint64_t seed) {
    std::uint64_t a = splitmix64(seed), b = splitmix64(seed);
    s_[0] = static_cast<std::uint32_t>(a);
    s_[1] = static_cast<std::uint32_t>(a >> 32);
    s_[2] = static_cast<std::uint32_t>(b);
    s_[3] = static_cast<std::uint32_t>(b >> 32);
    // An all-zero state would map to itself and yield zeros for good.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

std::uint32_t Random::NextU32() {
    const std::uint32_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 11);
    return result;
}

float Random::value() {
    // 24 bits over 2^24 - 1 steps so that both 0 and 1 can come out.
    return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) {
    // Rounding in min + span * 1 can land an ulp past max; the bounds are promised.
    const float v = min + (max - min) * value();
    return min <= max ? std::clamp(v, min, max) : std::clamp(v, max, min);
}

int Random::Range(int min, int max) {
    // An empty range returns without a draw, leaving the state untouched.
    if (max <= min) return min;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Scales the draw to the span and keeps the high half: with span 10, a draw of 2^31 gives 5.
    // 64 bits are needed because max - min can exceed int.
    return static_cast<int>(min + static_cast<std::int64_t>((static_cast<std::uint64_t>(NextU32()) * span) >> 32));
}

Vec3 Random::insideUnitSphere() {
    // Points of the cube outside the ball are redrawn, so the number of draws varies.
    for (;;) {
        Vec3 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (v.sqrMagnitude() <= 1.0f) return v;
    }
}

Vec3 Random::onUnitSphere() {
    for (;;) {
        Vec3 v = insideUnitSphere();
        // Too close to the centre, the direction would be coarse or normalized() would return
        // zero.
        if (v.sqrMagnitude() > 1e-6f) return v.normalized();
    }
}

Quat Random::rotation() { return Quat::fromEuler(Range(0.0f, 360.0f), Range(0.0f, 360.0f), Range(0.0f, 360.0f)); }

}  // namespace common
