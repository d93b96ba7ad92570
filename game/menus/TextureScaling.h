#pragma once
#include "common/Vec3.h"
#include "engine/core/Behaviour.h"

namespace game::menus {

// Keeps the texture of a stretched cube tiled at a constant density: whenever the
// object's scale changes, the cube's texture coordinates are rewritten so that each face
// repeats `size` times per unit of scale along each of its two axes.
class TextureScaling : public engine::core::Behaviour {
public:
    float size = 1;  // texture repeats per unit of scale

    void Start() override { Calculate(); }
    void Update() override { Calculate(); }

    // Rebuilds the coordinates when the scale differs from the one they were built for.
    void Calculate();

    common::Vec3 builtFor() const { return _currentScale; }

private:
    common::Vec3 _currentScale{0, 0, 0};
};

}  // namespace game::menus
