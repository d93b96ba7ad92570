/*
 * Reads the advert settings out of the raw project JSON and looks publisher accounts up by number,
 * passing over entries of the wrong type instead of reporting them.
 */
#include "game/ads/AdsConfig.h"

#include "engine/core/ProjectSettings.h"

namespace game::ads {

namespace {

// A value of another type, such as a number, reads as empty just like an absent key.
std::string Text(const engine::core::Json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

AdsConfig AdsConfig::FromProject(const engine::core::ProjectSettings& project) {
    AdsConfig c;
    const auto section = project.raw.find("ads");
    if (section == project.raw.end() || !section->is_object()) return c;
    c.applicationId = Text(*section, "applicationId");
    c.storePagePrefix = Text(*section, "storePagePrefix");
    // An account without an integer "number" is dropped; one without links is kept.
    if (const auto accounts = section->find("accounts"); accounts != section->end() && accounts->is_array())
        for (const auto& a : *accounts)
            if (a.is_object() && a.contains("number") && a["number"].is_number_integer())
                c.accounts.push_back({a["number"].get<int>(), Text(a, "moreApps"), Text(a, "privacy")});
    return c;
}

// The first match wins when a number is repeated. The pointer refers into accounts, so it lasts
// only while that vector is unchanged.
const PublisherAccount* AdsConfig::Account(int number) const {
    for (const PublisherAccount& a : accounts)
        if (a.number == number) return &a;
    return nullptr;
}

}  // namespace game::ads
