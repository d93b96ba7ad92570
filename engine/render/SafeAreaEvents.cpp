/*
 * Carries four insets through SDL's event queue inside the two pointer fields of a user event, so
 * no memory has to be allocated or freed; packing and unpacking must keep the same order.
 */
#include "engine/render/SafeAreaEvents.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine::render {

namespace {
// Two insets per payload word: the first in the high 16 bits.
std::uintptr_t Pack(float high, float low) {
    // Clamping keeps one half from spilling into the other: 80.4 and 24 pack as 80 << 16 | 24, and
    // -3 becomes 0.
    auto part = [](float v) { return static_cast<std::uintptr_t>(std::clamp(std::lround(v), 0L, 65535L)); };
    return part(high) << 16 | part(low);
}
float High(const void* word) { return static_cast<float>(reinterpret_cast<std::uintptr_t>(word) >> 16 & 0xffff); }
float Low(const void* word) { return static_cast<float>(reinterpret_cast<std::uintptr_t>(word) & 0xffff); }
}  // namespace

std::uint32_t SafeAreaEventType() {
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

void PostSafeArea(SafeAreaInsets insets) {
    const Uint32 type = SafeAreaEventType();
    // SDL_RegisterEvents returns -1 when no event numbers are left.
    if (type == static_cast<Uint32>(-1) || !SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event e{};
    e.type = type;
    e.user.data1 = reinterpret_cast<void*>(Pack(insets.left, insets.top));
    e.user.data2 = reinterpret_cast<void*>(Pack(insets.right, insets.bottom));
    SDL_PushEvent(&e);
}

SafeAreaInsets SafeAreaFromEvent(const void* data1, const void* data2) {
    return {High(data1), Low(data1), High(data2), Low(data2)};
}

}  // namespace engine::render
