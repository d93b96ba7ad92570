/*
 * Describes a box by its centre and full size and derives the corners on demand: centre 5 and size
 * 4 span 3 to 7 on an axis.
 */
#pragma once
#include "common/Vec3.h"

namespace engine::physics {

// An axis-aligned box in world space.
struct Bounds {
    common::Vec3 center;
    common::Vec3 size;

    common::Vec3 extents() const { return size * 0.5f; }
    common::Vec3 min() const { return center - extents(); }
    common::Vec3 max() const { return center + extents(); }
    // Points on the faces count as inside, so a box of zero size still contains its own centre.
    bool Contains(common::Vec3 p) const {
        const common::Vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
    }
};

}  // namespace engine::physics
