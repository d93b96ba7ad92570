#pragma once
#include "common/Vec2.h"

namespace engine::input {

// Where pointers (fingers, the mouse) go before the touch controls: the UI provides
// one with World::Provide<PointerSink>. Positions are screen pixels, origin at the
// top-left corner, y down. Pointer ids: fingers use their device id (>= 0), the
// mouse uses kMousePointer.
class PointerSink {
public:
    static constexpr int kMousePointer = -1;

    virtual ~PointerSink() = default;
    // True when the sink takes the pointer (it landed on a raycast target): its moves
    // and its release then go to the sink alone, and it feeds no game input.
    virtual bool PointerDown(int id, common::Vec2 position) = 0;
    virtual void PointerMove(int id, common::Vec2 position) = 0;
    virtual void PointerUp(int id, common::Vec2 position) = 0;
};

}  // namespace engine::input
