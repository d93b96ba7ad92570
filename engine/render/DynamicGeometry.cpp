#include "engine/render/DynamicGeometry.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

using common::Vec2;
using common::Vec3;

std::uint32_t DynamicGeometry::Pack(common::Color c) {
    auto b = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return b(c.r) | b(c.g) << 8 | b(c.b) << 16 | b(c.a) << 24;
}

std::uint32_t DynamicGeometry::Add(Vec3 p, std::uint32_t color, Vec2 uv) {
    vertices.push_back({p, color, uv});
    return static_cast<std::uint32_t>(vertices.size() - 1);
}

void DynamicGeometry::AddQuad(Vec3 c, Vec3 r, Vec3 u, common::Color color, Vec2 uv0, Vec2 uv1) {
    const std::uint32_t col = Pack(color);
    const auto a = Add(c - r - u, col, uv0);
    const auto b = Add(c + r - u, col, {uv1.x, uv0.y});
    const auto d = Add(c + r + u, col, uv1);
    const auto e = Add(c - r + u, col, {uv0.x, uv1.y});
    indices.insert(indices.end(), {a, b, d, a, d, e});
}

// A circular sector around `centre` in the plane normal to `axis`, from the offset
// `from` to the offset `to` (turning the short way unless they are opposite, when it
// turns through the side `axis x from` points away from), with `steps` inner vertices
// (fewer for a small angle when adaptive).
void DynamicGeometry::Fan(Vec3 centre, Vec3 from, Vec3 to, Vec3 axis, int steps, bool adaptive, std::uint32_t color,
                          float u) {
    const float radius = from.magnitude();
    if (radius <= 0 || steps <= 0) return;
    const Vec3 e1 = from / radius;
    const Vec3 e2 = cross(axis, e1).normalized();
    float angle = std::atan2(dot(to, e2), dot(to, e1));
    if (std::fabs(std::fabs(angle) - 3.14159265f) < 1e-3f) angle = -3.14159265f;
    if (adaptive) {
        // A gentle bend needs fewer steps than a hairpin; a straight joint needs none.
        steps = std::min(steps, static_cast<int>(std::ceil(static_cast<float>(steps) * std::fabs(angle) / 3.14159265f)));
        if (std::fabs(angle) < 1e-3f) return;
    }
    const auto c = Add(centre, color, {u, 0.5f});
    auto prev = Add(centre + from, color, {u, 0});
    for (int i = 1; i <= steps + 1; ++i) {
        const float a = angle * static_cast<float>(i) / static_cast<float>(steps + 1);
        const Vec3 off = (e1 * std::cos(a) + e2 * std::sin(a)) * radius;
        const auto next = Add(centre + off, color, {u, 0});
        indices.insert(indices.end(), {c, prev, next});
        prev = next;
    }
}

void DynamicGeometry::AddRibbon(std::span<const RibbonPoint> in, Vec3 eye, int caps, int corners, bool loop) {
    // Drop repeated points: they have no direction.
    std::vector<RibbonPoint> pts;
    pts.reserve(in.size() + 1);
    for (const RibbonPoint& p : in)
        if (pts.empty() || (p.position - pts.back().position).sqrMagnitude() > 1e-12f) pts.push_back(p);
    if (loop && pts.size() > 2) pts.push_back(pts.front());
    const size_t n = pts.size();
    if (n < 2) return;

    std::vector<float> along(n, 0.0f);
    for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + distance(pts[i].position, pts[i - 1].position);
    const float total = std::max(along.back(), 1e-6f);

    auto dir = [&](size_t seg) { return (pts[seg + 1].position - pts[seg].position).normalized(); };
    auto view = [&](size_t i) {
        Vec3 v = (pts[i].position - eye).normalized();
        return v.sqrMagnitude() > 0 ? v : Vec3::forward();
    };
    // The ribbon's half-width across direction d, seen from the eye.
    auto side = [&](size_t i, Vec3 d) {
        Vec3 s = cross(d, view(i)).normalized();
        if (s.sqrMagnitude() == 0) s = cross(d, Vec3::up()).normalized();
        if (s.sqrMagnitude() == 0) s = Vec3::right();
        return s * (pts[i].width * 0.5f);
    };
    auto pair = [&](size_t i, Vec3 s) {
        const std::uint32_t col = Pack(pts[i].color);
        const float u = along[i] / total;
        const auto a = Add(pts[i].position - s, col, {u, 0});
        Add(pts[i].position + s, col, {u, 1});
        return a;
    };
    auto join = [&](std::uint32_t a, std::uint32_t b) {  // pairs (a, a+1) and (b, b+1)
        indices.insert(indices.end(), {a, b, b + 1, a, b + 1, a + 1});
    };

    if (corners <= 0) {
        // One strip; each inner point splits the turn between its two segments.
        std::uint32_t prev = 0;
        for (size_t i = 0; i < n; ++i) {
            Vec3 d = i == 0 ? dir(0) : (i == n - 1 ? dir(n - 2) : (dir(i - 1) + dir(i)).normalized());
            if (d.sqrMagnitude() == 0) d = dir(i - 1);
            const auto cur = pair(i, side(i, d));
            if (i > 0) join(prev, cur);
            prev = cur;
        }
    } else {
        for (size_t s = 0; s + 1 < n; ++s) {
            const Vec3 d = dir(s);
            join(pair(s, side(s, d)), pair(s + 1, side(s + 1, d)));
            if (s + 2 < n) {
                // Round the joint on both sides; the inner fan hides under the segments.
                const Vec3 a = side(s + 1, d), b = side(s + 1, dir(s + 1));
                const std::uint32_t col = Pack(pts[s + 1].color);
                const float u = along[s + 1] / total;
                Fan(pts[s + 1].position, a, b, view(s + 1), corners, true, col, u);
                Fan(pts[s + 1].position, -a, -b, view(s + 1), corners, true, col, u);
            }
        }
    }
    if (caps > 0 && !loop) {
        const Vec3 s0 = side(0, dir(0)), s1 = side(n - 1, dir(n - 2));
        Fan(pts[0].position, s0, -s0, view(0), caps, false, Pack(pts[0].color), 0);
        Fan(pts[n - 1].position, -s1, s1, view(n - 1), caps, false, Pack(pts[n - 1].color), 1);
    }
}

}  // namespace engine::render
