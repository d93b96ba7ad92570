#pragma once
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

namespace engine::render {

// Render components join their world's renderer while enabled and leave it when
// disabled or removed; without a renderer (a bare headless world) they only hold data.
template <class T>
void TrackWithRenderer(T& component, bool on) {
    if (Renderer* r = component.world().template Get<Renderer>()) r->Track(component, on);
}

}  // namespace engine::render
