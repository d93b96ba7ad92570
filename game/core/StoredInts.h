#pragma once
#include <string_view>

#include "engine/core/World.h"
#include "engine/storage/SettingsStore.h"

namespace game::core {

// The stored integers the menus and the play scene read and write. A world without a
// settings store reads 0 and keeps nothing.
inline int ReadKey(engine::core::World& world, std::string_view key) {
    const auto* store = world.Get<engine::storage::SettingsStore>();
    return store ? store->GetInt(key) : 0;
}

inline void WriteKey(engine::core::World& world, std::string_view key, int value) {
    if (auto* store = world.Get<engine::storage::SettingsStore>()) store->SetInt(key, value);
}

}  // namespace game::core
