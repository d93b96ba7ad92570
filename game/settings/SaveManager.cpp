/*
 * Keeps one PlayerSave in memory and converts it to and from XML text held in the settings store.
 * Awake publishes the manager through Instance and loads the record, which GameState::Start later
 * reads for sensitivity, volume and music. Loading ends with either the parsed record or fresh
 * defaults in `state`, never a half-read mix. Two property tables drive both writing and reading,
 * so the two directions agree on the element names.
 */
#include "game/settings/SaveManager.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/services/XmlDocument.h"
#include "engine/services/XmlText.h"
#include "engine/storage/SettingsStore.h"
#include "game/settings/Quality.h"
#include "game/settings/TouchLayoutEditor.h"
#include "game/settings/StoredKeys.h"
#include "engine/core/FieldCodecs.h"

namespace game::settings {

using engine::services::XmlDocument;
using engine::services::XmlElement;

namespace {

constexpr std::string_view kRoot = "PlayerSave";
constexpr std::string_view kTimes = "times";
constexpr std::string_view kTimeEntry = "float";

// The properties in the order they are written (booleans come first).
struct BoolProperty {
    const char* name;
    bool (PlayerSave::*get)() const;
    void (PlayerSave::*set)(bool);
};
struct FloatProperty {
    const char* name;
    float (PlayerSave::*get)() const;
    void (PlayerSave::*set)(float);
};
// Each row pairs an element name with its getter and setter. A property added to PlayerSave is
// neither written nor read until it has a row here or in kFloats, and renaming an element makes
// records stored under the old name fall back to that property's default.
constexpr BoolProperty kBools[] = {
    {"cameraShake", &PlayerSave::cameraShake, &PlayerSave::SetCameraShake},
    {"motionBlur", &PlayerSave::motionBlur, &PlayerSave::SetMotionBlur},
    {"slowmo", &PlayerSave::slowmo, &PlayerSave::SetSlowmo},
    {"graphics", &PlayerSave::graphics, &PlayerSave::SetGraphics},
    {"muted", &PlayerSave::muted, &PlayerSave::SetMuted},
};
constexpr FloatProperty kFloats[] = {
    {"sensitivity", &PlayerSave::sensitivity, &PlayerSave::SetSensitivity},
    {"fov", &PlayerSave::fov, &PlayerSave::SetFov},
    {"volume", &PlayerSave::volume, &PlayerSave::SetVolume},
    {"music", &PlayerSave::music, &PlayerSave::SetMusic},
};

// An element fov with the text abc gives: <fov> holds "abc", not a number.
std::string Unreadable(const XmlElement& e, const char* kind) {
    return "<" + e.name + "> holds \"" + e.text + "\", not " + kind;
}

}  // namespace

void SaveManager::Awake() {
    world().DontDestroyOnLoad(gameObject());
    Instance = this;
    Load();
    // The game starts here: the stored quality preset applies from the first picture,
    // the player's touch layout from the first touch.
    Quality::ApplyStoredLevel(world());
    TouchLayoutEditor::ApplyStored(world());
}

// A newer manager may have taken over Instance by now; the check keeps the older one's end from
// clearing it.
void SaveManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void SaveManager::Load() {
    engine::storage::SettingsStore* store = Store();
    if (!store) {
        // Defaults are set directly rather than through NewSave, which would log a new save file
        // although there is nowhere to put one.
        state = PlayerSave{};
        return;
    }
    if (!store->HasKey(keys::Save)) {
        NewSave();
        return;
    }
    const std::string text = store->GetString(keys::Save);
    std::string error;
    // `state` is assigned only once the whole text has been read, so a failure halfway leaves
    // nothing of the bad record in it.
    if (auto loaded = Deserialize(text, &error)) {
        state = *loaded;
        return;
    }
    // Keep what could not be read instead of losing it, and carry on with the defaults.
    store->SetString(keys::SaveUnreadable, text);
    Log("Settings record under \"save\" is unreadable (" + error + "); kept it under \"" +
        std::string(keys::SaveUnreadable) + "\" and starting a new one");
    // This overwrites the text under the main key, so the copy of the unreadable one has to be
    // stored before it.
    NewSave();
}

void SaveManager::Save() {
    if (engine::storage::SettingsStore* store = Store()) store->SetString(keys::Save, Serialize(state));
}

void SaveManager::NewSave() {
    state = PlayerSave{};
    Save();
    Log("Creating new save file");
}

engine::storage::SettingsStore* SaveManager::Store() {
    auto* store = world().Get<engine::storage::SettingsStore>();
    // The flag belongs to the manager, so repeated loads and saves without a store log the message
    // once.
    if (!store && !reportedNoStore_) {
        reportedNoStore_ = true;
        Log("SaveManager: the world has no settings store; the settings record lives in memory only");
    }
    return store;
}

std::string SaveManager::Serialize(const PlayerSave& save) {
    XmlDocument doc{XmlElement(std::string(kRoot))};
    doc.root.SetAttribute("xmlns:xsi", std::string(XmlDocument::kSchemaInstanceNamespace));
    doc.root.SetAttribute("xmlns:xsd", std::string(XmlDocument::kSchemaNamespace));
    XmlElement& times = doc.root.AddChild(std::string(kTimes));
    // All 100 entries are written, zeros included, because a time is identified only by its
    // position in the list.
    for (float t : save.times) times.AddFloat(std::string(kTimeEntry), t);
    for (auto& p : kBools) doc.root.AddBool(p.name, (save.*p.get)());
    for (auto& p : kFloats) doc.root.AddFloat(p.name, (save.*p.get)());
    return doc.Write();
}

// Fills a default record element by element and gives up at the first value that does not parse. A
// repeated property element is read again, so the last one counts.
std::optional<PlayerSave> SaveManager::Deserialize(std::string_view text, std::string* error) {
    auto fail = [error](std::string why) -> std::optional<PlayerSave> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    std::string xmlError;
    const auto doc = XmlDocument::Parse(text, &xmlError);
    if (!doc) return fail(xmlError);
    if (doc->root.name != kRoot) return fail("the root element is <" + doc->root.name + ">, not <PlayerSave>");

    PlayerSave save;
    for (const XmlElement& e : doc->root.children) {
        if (e.name == kTimes) {
            // Counts the times stored, not the children seen, so other elements in between leave
            // no gap. A list of three fills times[0] to times[2] and the rest stay 0.
            size_t i = 0;
            for (const XmlElement& entry : e.children) {
                if (entry.name != kTimeEntry) continue;
                const auto v = engine::services::ParseFloat(entry.text);
                // Entries beyond the hundredth are still parsed, so an unreadable one there
                // rejects the whole record too.
                if (!v) return fail(Unreadable(entry, "a number"));
                // The record has room for 100 times; a longer list keeps its first 100.
                if (i < save.times.size()) save.times[i++] = *v;
            }
            continue;
        }
        for (auto& p : kBools)
            if (e.name == p.name) {
                const auto v = engine::services::ParseBool(e.text);
                if (!v) return fail(Unreadable(e, "a boolean"));
                (save.*p.set)(*v);
            }
        // Numbers are taken as they stand, without a range check; GameState clamps sensitivity,
        // volume and music when it applies them, so a stored volume of 3 ends as 1 there.
        for (auto& p : kFloats)
            if (e.name == p.name) {
                const auto v = engine::services::ParseFloat(e.text);
                if (!v) return fail(Unreadable(e, "a number"));
                (save.*p.set)(*v);
            }
    }
    return save;
}

KINETIC_TYPE(SaveManager, engine::core::Behaviour) {
    t.op("Load", &SaveManager::Load);
    t.op("Save", &SaveManager::Save);
    t.op("NewSave", &SaveManager::NewSave);
}

}  // namespace game::settings
