#pragma once
#include <memory>
#include <string>

#include "engine/core/Reflection.h"

namespace engine::core {

// A template: a parsed object hierarchy from content/prefabs/NAME.json that
// World::Instantiate copies. Cheap to copy; empty when default-constructed.
class Prefab {
public:
    Prefab() = default;
    Prefab(std::string name, std::shared_ptr<const Json> doc) : name_(std::move(name)), doc_(std::move(doc)) {}
    const std::string& name() const { return name_; }
    const Json* doc() const { return doc_.get(); }
    const std::shared_ptr<const Json>& shared() const { return doc_; }
    explicit operator bool() const { return static_cast<bool>(doc_); }

private:
    std::string name_;
    std::shared_ptr<const Json> doc_;
};

}  // namespace engine::core
