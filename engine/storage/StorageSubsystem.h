#pragma once
#include <filesystem>

#include "engine/core/Subsystem.h"
#include "engine/storage/SettingsStore.h"

namespace engine::core {
class World;
}

namespace engine::storage {

// Owns the world's settings store (reachable as world.Get<SettingsStore>()) and saves
// each frame's writes together at the end of the frame; flushes when the world ends.
class StorageSubsystem : public core::Subsystem {
public:
    // Opens dataDir/settings.db; an empty dataDir means SettingsStore::DefaultDataDir().
    // Problems go to the world's log.
    explicit StorageSubsystem(core::World& world, const std::filesystem::path& dataDir = {});
    ~StorageSubsystem() override;

    SettingsStore& store() { return store_; }
    void OnFrameEnd(core::World&) override;

private:
    core::World& world_;
    SettingsStore store_;
};

}  // namespace engine::storage
