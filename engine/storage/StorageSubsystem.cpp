/*
 * Opens the settings store when the subsystem is built, lends the world a pointer to it, and
 * commits once per frame; the destructor withdraws that pointer before the store member is
 * destroyed.
 */
#include "engine/storage/StorageSubsystem.h"

#include "engine/core/World.h"

namespace engine::storage {

StorageSubsystem::StorageSubsystem(core::World& world, const std::filesystem::path& dataDir)
    : world_(world), store_([&world](std::string_view line) { world.log().Line(line); }) {
    store_.Open(SettingsStore::FileIn(dataDir.empty() ? SettingsStore::DefaultDataDir() : dataDir));
    world_.Provide<SettingsStore>(&store_);
}

// The store flushes itself as it goes.
StorageSubsystem::~StorageSubsystem() { world_.Provide<SettingsStore>(nullptr); }

void StorageSubsystem::OnFrameEnd(core::World&) { store_.Commit(); }

}  // namespace engine::storage
