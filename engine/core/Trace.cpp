/*
 * Turns a comma-separated list of reflected fields into one JSON text per call: the constructor
 * splits and checks the list once, and Line looks up objects and components anew each time, so
 * they may come and go between frames.
 */
#include "engine/core/Trace.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"

namespace engine::core {

Trace::Trace(std::string_view fields) {
    size_t start = 0;
    while (start <= fields.size()) {
        size_t comma = fields.find(',', start);
        std::string s(fields.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        start = comma == std::string_view::npos ? fields.size() + 1 : comma + 1;
        if (s.empty()) continue;
        const auto colon = s.find(':');
        // Searching from the colon lets object names contain dots. In "Player:Rigidbody.mass" the
        // colon is at 6 and the dot at 16, so the component is the 9 characters from 7.
        const auto dot = colon == std::string::npos ? std::string::npos : s.find('.', colon);
        if (colon == std::string::npos || dot == std::string::npos || colon == 0 || dot == colon + 1 || dot + 1 == s.size())
            throw ContentError("trace field \"" + s + "\" is not Object:Component.field");
        parsed_.push_back({s.substr(0, colon), s.substr(colon + 1, dot - colon - 1), s.substr(dot + 1)});
        names_.push_back(s);
    }
    if (parsed_.empty()) throw ContentError("no trace fields given");
}

std::string Trace::Line(World& world) const {
    Json line = Json::object();
    line["frame"] = world.time().frameCount;
    line["time"] = world.time().time;
    for (size_t i = 0; i < parsed_.size(); ++i) {
        const Field& s = parsed_[i];
        // Starts as JSON null and stays so if no object or component matches.
        Json value;
        if (GameObject* go = world.Find(s.object)) {
            for (auto& c : go->components()) {
                if (c->type() && c->type()->name == s.component) {
                    value = GetField(*c, s.field);
                    break;
                }
            }
        }
        line[names_[i]] = value;
    }
    return line.dump();
}

}  // namespace engine::core
