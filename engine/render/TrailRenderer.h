#pragma once
#include <deque>

#include "common/Color.h"
#include "common/Vec3.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/render/Material.h"

namespace engine::render {

// A ribbon left behind a moving object: a point is dropped whenever the object has
// moved minVertexDistance, and each point lives `time` seconds of game time. The
// head (at the object) has startWidth and startColor, the oldest point endWidth and
// endColor. The renderer records points while it draws; a bare headless world records
// none.
class TrailRenderer : public core::Component {
public:
    float time = 5.0f;
    float startWidth = 0.1f;
    float endWidth = 0.0f;
    common::Color startColor = common::Color::white();
    common::Color endColor{1, 1, 1, 0};
    float minVertexDistance = 0.1f;
    bool emitting = true;
    int numCapVertices = 0;
    int numCornerVertices = 0;
    core::AssetRef<Material> material;

    struct Point {
        common::Vec3 position;
        double time;
    };
    // Oldest first; the last point follows the object.
    const std::deque<Point>& points() const { return points_; }
    int positionCount() const { return static_cast<int>(points_.size()); }
    void Clear() { points_.clear(); }
    // Drops expired points and records the object's position at game time `now`.
    void Record(double now);

    void OnEnable() override;
    void OnDisable() override;

private:
    std::deque<Point> points_;
};

}  // namespace engine::render
