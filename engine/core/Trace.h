#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Reflection.h"

namespace engine::core {

class World;

// Per-frame JSON lines of reflected fields, for replaying and checking runs:
//   {"frame":12,"time":0.24,"Player:PlayerMovement.grounded":true}
// A traced field is named "Object:Component.field" ("Object" may be a path "Root/Child").
// Missing objects or components give null for that frame.
class Trace {
public:
    // Throws ContentError for a malformed list of fields (comma separated).
    explicit Trace(std::string_view fields);
    // This frame's line (without the line break).
    std::string Line(World& world) const;
    const std::vector<std::string>& names() const { return names_; }

private:
    struct Field {
        std::string object, component, field;
    };
    std::vector<std::string> names_;
    std::vector<Field> parsed_;
};

}  // namespace engine::core
