#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

namespace engine::core {

class World;

// Builds objects from a scene or template document without waking them: the
// caller hands them to World::Adopt. Every fault is a ContentError whose message
// names the file, the object path and the field.
//
// Object format:
//   { "name": "Player", "id": "player", "tag": "Player", "layer": "Player", "active": true,
//     "position": [x,y,z], "rotation": [pitch,yaw,roll], "scale": [x,y,z],
//     "components": [ { "type": "Rigidbody", "id": "body", "mass": 2 } ],
//     "children": [ ... ] }
// Template instance: { "prefab": "Pistol", ...same keys..., "overrides": { "Child/Type.field": value } }
// Scene document: { "objects": [ ... ] }; template document: one object.
class SceneBuilder {
public:
    SceneBuilder(World& world, std::shared_ptr<const Json> doc, std::string file, bool isTemplate);
    ~SceneBuilder();

    // Builds up to `budget` top-level objects; true when all are built and resolved.
    bool BuildSome(int budget);
    void BuildAll() { BuildSome(1 << 30); }
    float progress() const;
    bool finished() const { return finished_; }

    // The built objects (owned) and the top-level ones among them.
    std::vector<std::unique_ptr<GameObject>> TakeObjects() { return std::move(objects_); }
    const std::vector<GameObject*>& roots() const { return roots_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    bool finished_ = false;
};

// Parses a JSON file; ContentError names the file and the line of a syntax error, a
// number JSON cannot hold or nesting beyond the depth limit.
std::shared_ptr<const Json> ReadJsonFile(const std::filesystem::path& file);
// The same for text already in memory; `name` stands for the file in messages.
std::shared_ptr<const Json> ParseJson(const std::string& text, const std::string& name);

}  // namespace engine::core
