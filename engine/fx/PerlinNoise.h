#pragma once

namespace engine::fx {

// Smooth 2D gradient noise (Perlin's improved interpolation): continuous, about
// -1..1, 0 on the integer lattice, the same for the same input on every run.
float PerlinNoise(float x, float y);

}  // namespace engine::fx
