#pragma once
#include <vector>

#include "common/Color.h"
#include "common/Vec3.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/render/Material.h"

namespace engine::render {

// A polyline drawn as a camera-facing ribbon. Widths are world units and run from
// startWidth at the first point to endWidth at the last (colours likewise, by length).
// numCapVertices rounds the two ends, numCornerVertices rounds the joints. Points are
// world positions, or local to the transform when useWorldSpace is false. Without a
// material the line uses "Sprites/Default".
class LineRenderer : public core::Component {
public:
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    float widthMultiplier = 1.0f;
    common::Color startColor = common::Color::white();
    common::Color endColor = common::Color::white();
    int numCapVertices = 0;
    int numCornerVertices = 0;
    bool useWorldSpace = true;
    bool loop = false;  // joins the last point back to the first
    core::AssetRef<Material> material;

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // New points start at the origin; dropping points keeps the first ones.
    void SetPositionCount(int n);
    void SetPosition(int index, common::Vec3 p);  // ignored outside 0..positionCount-1
    common::Vec3 GetPosition(int index) const;
    void SetPositions(std::vector<common::Vec3> points) { positions_ = std::move(points); }
    const std::vector<common::Vec3>& positions() const { return positions_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<common::Vec3> positions_;
};

}  // namespace engine::render
