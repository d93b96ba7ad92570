#pragma once
// The stored keys are shared by every module that reads progress or choices; they live
// on the game floor. The settings module keeps its own short name for them.
#include "game/core/StoredKeys.h"

namespace game::settings {
namespace keys = game::core::keys;
}  // namespace game::settings
