#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "game/settings/PlayerSave.h"

namespace engine::storage {
class SettingsStore;
}

namespace game::settings {

// Keeps the settings record in the store under "save" as an XML document. Lives across
// scene loads; loads the record as soon as it is created and writes a fresh one when
// there is none (or when the stored one cannot be read).
class SaveManager : public engine::core::Behaviour {
public:
    // The latest created manager (a later one replaces it); null once it is gone.
    static inline SaveManager* Instance = nullptr;

    PlayerSave state;

    void Awake() override;
    void OnDestroy() override;

    // state <- the stored record; a new record when none is stored. An unreadable one is
    // kept under "save.unreadable" and replaced by a new record.
    void Load();
    // Stores state under "save".
    void Save();
    // state <- the defaults, stored at once.
    void NewSave();

    // The record's document: declaration, root PlayerSave with the schema namespaces,
    // then times (100 float elements), the booleans and the floats.
    static std::string Serialize(const PlayerSave& save);
    // Null when the text is not such a document; `error` then says why. Unknown elements
    // are skipped and missing ones keep their defaults.
    static std::optional<PlayerSave> Deserialize(std::string_view text, std::string* error = nullptr);

private:
    // The world's store; null (logged once) when the world has none.
    engine::storage::SettingsStore* Store();
    bool reportedNoStore_ = false;
};

}  // namespace game::settings
