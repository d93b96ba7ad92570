#pragma once
#include <memory>

#include "engine/core/World.h"
#include "tests/engine/core/Probe.h"

namespace coretest {

// A world over the small content folder next to these tests, with a quiet, captured log.
inline std::unique_ptr<engine::core::World> MakeWorld() {
    auto w = std::make_unique<engine::core::World>(engine::core::WorldConfig{.contentDir = CORE_TEST_DATA});
    w->log().SetEcho(false);
    w->log().SetCapture(true);
    Probe::journal().clear();
    return w;
}

}  // namespace coretest
