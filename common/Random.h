#pragma once
#include <cstdint>

#include "common/Quat.h"
#include "common/Vec3.h"

namespace common {

// The game's one seedable generator (xoshiro128**): the same seed replays the same run.
// Floats are uniform in [min, max] inclusive; integers in [min, max).
class Random {
public:
    explicit Random(std::uint64_t seed = 0x4b696e65746963ull) { Seed(seed); }
    void Seed(std::uint64_t seed);

    std::uint32_t NextU32();
    // Uniform in [0, 1], both ends included.
    float value();
    float Range(float min, float max);
    // min <= result < max; returns min when max <= min.
    int Range(int min, int max);
    Vec3 insideUnitSphere();
    Vec3 onUnitSphere();
    Quat rotation();

private:
    std::uint32_t s_[4];
};

}  // namespace common
