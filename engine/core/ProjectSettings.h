#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/Vec3.h"
#include "engine/core/Reflection.h"

namespace engine::core {

struct QualityPreset {
    std::string name;
    float resolutionScale = 1.0f;
    bool shadows = false;
    int msaa = 0;
};

// The navigation agents' size and the layers whose static colliders are walked on.
struct NavigationSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;  // highest step walked up
    float agentSlope = 45;    // steepest walkable slope, degrees
    std::optional<std::uint32_t> walkableLayers;  // layer bits; unset: the "Ground" layer
};

// A publisher account the game can be released under: its number, its store page of
// more apps (may be empty) and its privacy policy.
struct PublisherAccount {
    int number = 0;
    std::string moreApps;
    std::string privacy;
};

// The outward side of advertising: the installed game's identifier, the prefix of a
// store page (+ identifier: the game's own page) and the publisher accounts.
struct AdsSettings {
    std::string applicationId;
    std::string storePagePrefix;
    std::vector<PublisherAccount> accounts;
    // Null for a number the table does not hold.
    const PublisherAccount* Account(int number) const;
};

// content/project.json: build list, layers, tags, collision matrix, physics, quality, input,
// outward links, navigation and advertising.
struct ProjectSettings {
    std::vector<std::string> buildList;            // index -> scene name
    std::array<std::string, 32> layers;            // empty = unnamed
    std::vector<std::string> tags;                 // includes the built-in "Untagged"
    std::array<std::uint32_t, 32> collisionMask;   // row per layer: which layers it collides with
    common::Vec3 gravity{0, -9.81f, 0};
    float fixedDeltaTime = 0.02f;
    float bounceThreshold = 2.0f;
    float sleepThreshold = 0.005f;
    float defaultMaxAngularSpeed = 50.0f;
    int solverIterations = 6;
    bool queriesHitTriggers = true;
    std::vector<QualityPreset> quality;
    int defaultQuality = 2;
    std::vector<std::string> axes;                 // input rig axis names
    std::vector<std::string> buttons;              // input rig button names
    std::map<std::string, std::string> links;      // operation name -> outside address
    NavigationSettings navigation;
    AdsSettings ads;

    ProjectSettings();
    // Throws ContentError naming the file and the entry at fault (a missing file too).
    // Every number must lie in its sane range (the fixed step within 0.001..0.1 s ...).
    static ProjectSettings Load(const std::filesystem::path& file);
    // The same for text in memory; `name` stands for the file in messages.
    static ProjectSettings Parse(const std::string& text, const std::string& name);
    // The project of a content folder: its project.json, which must exist; the built-in
    // defaults only when no folder is given (tests that build their world in code).
    static ProjectSettings ForContent(const std::filesystem::path& contentDir);

    std::optional<int> LayerIndex(std::string_view name) const;
    std::optional<int> SceneIndex(std::string_view name) const;
    bool HasTag(std::string_view tag) const;
    bool LayersCollide(int a, int b) const { return (collisionMask[a] >> b) & 1u; }
};

}  // namespace engine::core
