/*
 * Blends the gradients of the four lattice corners around a point into one smooth value, keeping
 * no state between calls.
 */
#include "engine/fx/PerlinNoise.h"

#include <cmath>
#include <cstdint>

namespace engine::fx {

namespace {

// A lattice point's pseudo-random gradient, from an integer hash (no tables).
float Gradient(std::int32_t ix, std::int32_t iy, float dx, float dy) {
    // Unsigned arithmetic wraps, so negative coordinates hash without signed overflow.
    std::uint32_t h = static_cast<std::uint32_t>(ix) * 0x8da6b343u ^ static_cast<std::uint32_t>(iy) * 0xd8163841u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    // Eight directions: the axes and the diagonals.
    switch (h & 7u) {
        case 0: return dx + dy;
        case 1: return dx - dy;
        case 2: return -dx + dy;
        case 3: return -dx - dy;
        case 4: return dx;
        case 5: return -dx;
        case 6: return dy;
        default: return -dy;
    }
}

// Maps 0, 0.5 and 1 to themselves with zero slope at both ends, so neighbouring cells join without
// a crease.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

float PerlinNoise(float x, float y) {
    // floor rounds down for negatives too: x = -0.25 lies in cell -1 with dx 0.75.
    const float fx = std::floor(x), fy = std::floor(y);
    const auto ix = static_cast<std::int32_t>(fx), iy = static_cast<std::int32_t>(fy);
    const float dx = x - fx, dy = y - fy;
    const float u = Fade(dx), v = Fade(dy);
    const float n00 = Gradient(ix, iy, dx, dy), n10 = Gradient(ix + 1, iy, dx - 1, dy);
    const float n01 = Gradient(ix, iy + 1, dx, dy - 1), n11 = Gradient(ix + 1, iy + 1, dx - 1, dy - 1);
    return Lerp(Lerp(n00, n10, u), Lerp(n01, n11, u), v);
}

}  // namespace engine::fx
