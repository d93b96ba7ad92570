#pragma once
#include <cstdint>

#include "engine/render/ScreenMetrics.h"

namespace engine::render {

// The platform's cut-out insets, handed in from any thread (on Android the activity's
// window-insets listener calls this through JNI): they are queued as an event of the
// window's event queue and reach Display::SetSafeArea when the input rig next polls it.
// Dropped when the queue is not running. Insets are whole pixels, 0 to 65535.
void PostSafeArea(SafeAreaInsets insets);

// For the event pump: the type of those events, and the insets one carries in the two
// payload words of SDL's user event.
std::uint32_t SafeAreaEventType();
SafeAreaInsets SafeAreaFromEvent(const void* data1, const void* data2);

}  // namespace engine::render
