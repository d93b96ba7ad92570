#include "engine/core/ProjectSettings.h"

#include "engine/core/SceneLoader.h"

namespace engine::core {

namespace {
const char* const kBuiltInTags[] = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
}

ProjectSettings::ProjectSettings() {
    layers[0] = "Default";
    layers[1] = "TransparentFX";
    layers[2] = "Ignore Raycast";
    layers[4] = "Water";
    layers[5] = "UI";
    for (auto t : kBuiltInTags) tags.emplace_back(t);
    collisionMask.fill(0xffffffffu);
    quality = {{"Low", 0.75f, false, 0}, {"Medium", 1.0f, false, 2}, {"High", 1.0f, true, 4}};
}

std::optional<int> ProjectSettings::LayerIndex(std::string_view name) const {
    for (int i = 0; i < 32; ++i)
        if (!layers[i].empty() && layers[i] == name) return i;
    return std::nullopt;
}

std::optional<int> ProjectSettings::SceneIndex(std::string_view name) const {
    for (size_t i = 0; i < buildList.size(); ++i)
        if (buildList[i] == name) return static_cast<int>(i);
    return std::nullopt;
}

bool ProjectSettings::HasTag(std::string_view tag) const {
    for (auto& t : tags)
        if (t == tag) return true;
    return false;
}

ProjectSettings ProjectSettings::Load(const std::filesystem::path& file) {
    auto doc = ReadJsonFile(file);
    const Json& j = *doc;
    ProjectSettings p;
    p.raw = j;
    const std::string where = file.string() + ": ";
    auto fail = [&](const std::string& entry, const std::string& msg) -> void {
        throw ContentError(where + entry + ": " + msg);
    };
    auto strings = [&](const char* key, std::vector<std::string>& out) {
        if (!j.contains(key)) return;
        if (!j[key].is_array()) fail(key, "expected a list of names");
        for (auto& e : j[key]) {
            if (!e.is_string()) fail(key, "expected a list of names");
            out.push_back(e.get<std::string>());
        }
    };
    if (!j.is_object()) fail("(top)", "expected an object");
    static const char* const known[] = {"buildList", "layers", "tags", "collisionMatrix", "physics", "quality",
                                        "input", "links", "render", "audio", "navigation"};
    for (auto& [key, value] : j.items()) {
        bool ok = false;
        for (auto k : known) ok |= key == k;
        if (!ok) fail(key, "unknown entry");
    }
    strings("buildList", p.buildList);
    if (j.contains("layers")) {
        if (!j["layers"].is_object()) fail("layers", "expected an object of index: name");
        for (auto& [idx, name] : j["layers"].items()) {
            int i = -1;
            try {
                i = std::stoi(idx);
            } catch (...) {
            }
            if (i < 0 || i > 31 || !name.is_string()) fail("layers." + idx, "expected index 0..31 and a name");
            p.layers[i] = name.get<std::string>();
        }
    }
    strings("tags", p.tags);
    if (j.contains("collisionMatrix")) {
        const Json& m = j["collisionMatrix"];
        if (!m.is_object() || !m.contains("ignore") || !m["ignore"].is_array())
            fail("collisionMatrix", "expected {\"ignore\": [[layer, layer], ...]}");
        for (auto& pair : m["ignore"]) {
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
                fail("collisionMatrix.ignore", "expected pairs of layer names");
            auto a = p.LayerIndex(pair[0].get<std::string>());
            auto b = p.LayerIndex(pair[1].get<std::string>());
            if (!a || !b) fail("collisionMatrix.ignore", "unknown layer in " + pair.dump());
            p.collisionMask[*a] &= ~(1u << *b);
            p.collisionMask[*b] &= ~(1u << *a);
        }
    }
    if (j.contains("physics")) {
        const Json& ph = j["physics"];
        auto num = [&](const char* key, float& out) {
            if (!ph.contains(key)) return;
            if (!ph[key].is_number()) fail(std::string("physics.") + key, "expected a number");
            out = ph[key].get<float>();
        };
        num("fixedDeltaTime", p.fixedDeltaTime);
        num("bounceThreshold", p.bounceThreshold);
        num("sleepThreshold", p.sleepThreshold);
        num("defaultMaxAngularSpeed", p.defaultMaxAngularSpeed);
        if (ph.contains("gravity")) {
            const Json& g = ph["gravity"];
            if (!g.is_array() || g.size() != 3) fail("physics.gravity", "expected [x, y, z]");
            p.gravity = {g[0].get<float>(), g[1].get<float>(), g[2].get<float>()};
        }
        if (ph.contains("solverIterations")) p.solverIterations = ph["solverIterations"].get<int>();
        if (ph.contains("queriesHitTriggers")) p.queriesHitTriggers = ph["queriesHitTriggers"].get<bool>();
        if (p.fixedDeltaTime <= 0) fail("physics.fixedDeltaTime", "must be positive");
    }
    if (j.contains("quality")) {
        const Json& q = j["quality"];
        if (!q.is_object() || !q.contains("levels") || !q["levels"].is_array())
            fail("quality", "expected {\"levels\": [...], \"default\": N}");
        p.quality.clear();
        for (auto& l : q["levels"]) {
            QualityPreset preset;
            preset.name = l.value("name", "");
            preset.resolutionScale = l.value("resolutionScale", 1.0f);
            preset.shadows = l.value("shadows", false);
            preset.msaa = l.value("msaa", 0);
            p.quality.push_back(preset);
        }
        p.defaultQuality = q.value("default", static_cast<int>(p.quality.size()) - 1);
    }
    if (j.contains("input")) {
        const Json& in = j["input"];
        auto list = [&](const char* key, std::vector<std::string>& out) {
            if (!in.contains(key)) return;
            for (auto& e : in[key]) out.push_back(e.get<std::string>());
        };
        list("axes", p.axes);
        list("buttons", p.buttons);
    }
    return p;
}

}  // namespace engine::core
