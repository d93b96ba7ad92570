/*
 * Keeps a trail's points as a queue ordered by time, expiring them at the front and growing or
 * moving the head at the back.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/render/RenderTracking.h"
#include "engine/core/FieldCodecs.h"

namespace engine::render {

void TrailRenderer::Record(double now) {
    while (!points_.empty() && now - points_.front().time > time) points_.pop_front();
    // Checked after expiry, so a trail that stops emitting still fades away.
    if (!emitting) return;
    const common::Vec3 p = transform().position();
    // The newest point (the head) rides with the object; once it is minVertexDistance
    // from the point before it, it stays behind and the next movement starts a new head.
    bool headSettled = points_.size() == 1;
    // With a distance of 0.1, a head 0.06 from the previous point keeps moving; once it is
    // recorded at 0.12 it is settled, and the next new position adds a point.
    if (points_.size() >= 2) {
        const common::Vec3 gap = points_.back().position - points_[points_.size() - 2].position;
        headSettled = gap.sqrMagnitude() >= minVertexDistance * minVertexDistance;
    }
    // A settled head whose object rests only gets a fresh time, so it does not expire and no
    // duplicate points pile up.
    if (points_.empty() || (headSettled && points_.back().position != p)) points_.push_back({p, now});
    else if (headSettled) points_.back().time = now;
    else points_.back() = {p, now};
}

void TrailRenderer::OnEnable() { TrackWithRenderer(*this, true); }
void TrailRenderer::OnDisable() { TrackWithRenderer(*this, false); }

KINETIC_TYPE(TrailRenderer, engine::core::Component) {
    t.field("time", &TrailRenderer::time);
    t.field("startWidth", &TrailRenderer::startWidth);
    t.field("endWidth", &TrailRenderer::endWidth);
    t.field("startColor", &TrailRenderer::startColor);
    t.field("endColor", &TrailRenderer::endColor);
    t.field("minVertexDistance", &TrailRenderer::minVertexDistance);
    t.field("emitting", &TrailRenderer::emitting);
    t.field("numCapVertices", &TrailRenderer::numCapVertices);
    t.field("numCornerVertices", &TrailRenderer::numCornerVertices);
    t.field("material", &TrailRenderer::material);
    t.op("Clear", &TrailRenderer::Clear);
}

}  // namespace engine::render
