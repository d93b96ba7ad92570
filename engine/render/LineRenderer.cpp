/*
 * Holds the points and look of a line, exposes them to reflection, and reports the component to
 * tracking as it is enabled and disabled. Point access by index is bounds-checked, so a bad index
 * changes nothing.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/render/RenderTracking.h"
#include "engine/core/FieldCodecs.h"

namespace engine::render {

// Clamping comes before the cast, because -1 as size_t would ask for an enormous vector; a
// negative count clears the line.
void LineRenderer::SetPositionCount(int n) { positions_.resize(static_cast<size_t>(std::max(0, n))); }

void LineRenderer::SetPosition(int i, common::Vec3 p) {
    if (i >= 0 && i < positionCount()) positions_[static_cast<size_t>(i)] = p;
}

common::Vec3 LineRenderer::GetPosition(int i) const {
    return i >= 0 && i < positionCount() ? positions_[static_cast<size_t>(i)] : common::Vec3{};
}

void LineRenderer::OnEnable() { TrackWithRenderer(*this, true); }
void LineRenderer::OnDisable() { TrackWithRenderer(*this, false); }

KINETIC_TYPE(LineRenderer, engine::core::Component) {
    t.field("startWidth", &LineRenderer::startWidth);
    t.field("endWidth", &LineRenderer::endWidth);
    t.field("widthMultiplier", &LineRenderer::widthMultiplier);
    t.field("startColor", &LineRenderer::startColor);
    t.field("endColor", &LineRenderer::endColor);
    t.field("numCapVertices", &LineRenderer::numCapVertices);
    t.field("numCornerVertices", &LineRenderer::numCornerVertices);
    t.field("useWorldSpace", &LineRenderer::useWorldSpace);
    t.field("loop", &LineRenderer::loop);
    t.field("material", &LineRenderer::material);
    // These two go through setters and share one vector: applying a positionCount of 2 after three
    // positions drops the third.
    t.property<std::vector<common::Vec3>>("positions", &LineRenderer::positions, &LineRenderer::SetPositions);
    t.property<int>("positionCount", &LineRenderer::positionCount, &LineRenderer::SetPositionCount);
}

}  // namespace engine::render
