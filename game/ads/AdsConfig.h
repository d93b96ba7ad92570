#pragma once
#include <string>
#include <vector>

namespace engine::core {
struct ProjectSettings;
}

namespace game::ads {

// A publisher account the game can be released under: its number (the consent notice's
// picture), its store page of more apps (may be empty) and its privacy policy.
struct PublisherAccount {
    int number = 0;
    std::string moreApps;
    std::string privacy;
};

// The "ads" section of content/project.json:
//   "ads": { "applicationId": "com.example.game", "storePagePrefix": "https://.../app/",
//            "accounts": [ { "number": 1, "moreApps": "https://...", "privacy": "https://..." } ] }
// Missing entries read as empty.
struct AdsConfig {
    std::string applicationId;    // the installed game's identifier
    std::string storePagePrefix;  // + applicationId: the game's own store page
    std::vector<PublisherAccount> accounts;

    static AdsConfig FromProject(const engine::core::ProjectSettings& project);
    // Null for a number the table does not hold.
    const PublisherAccount* Account(int number) const;
};

}  // namespace game::ads
