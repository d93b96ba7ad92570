/*
 * Turns a project JSON document into a ProjectSettings value, starting from built-in defaults and
 * replacing or extending them with what the document gives. Load, Parse and ForContent supply the
 * document to FromJson, which calls one reader per section. Each reader works on an Entry, a JSON
 * node paired with its path, so a bad value raises a ContentError that tells where it sits. Layers
 * have to be read before the collision matrix and navigation, because both resolve layer names
 * through the table.
 */
#include "engine/core/ProjectSettings.h"

#include <charconv>

#include "engine/core/FieldCodecs.h"
#include "engine/core/SceneLoader.h"

namespace engine::core {

namespace {
const char* const kBuiltInTags[] = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
}

ProjectSettings::ProjectSettings() {
    // Slot 3 and slots 6 to 31 get no name here; a project can fill them, or rename these five,
    // through its "layers" entry.
    layers[0] = "Default";
    layers[1] = "TransparentFX";
    layers[2] = "Ignore Raycast";
    layers[4] = "Water";
    layers[5] = "UI";
    for (auto t : kBuiltInTags) tags.emplace_back(t);
    // Bit b of row a says that layers a and b collide, so at first each layer collides with all
    // 32.
    collisionMask.fill(0xffffffffu);
    quality = {{"Low", 0.75f, false, 0}, {"Medium", 1.0f, false, 2}, {"High", 1.0f, true, 4}};
}

std::optional<int> ProjectSettings::LayerIndex(std::string_view name) const {
    // Skipping unnamed slots makes an empty name find nothing instead of the first free slot. If
    // two slots share a name, the lower index wins.
    for (int i = 0; i < 32; ++i)
        if (!layers[i].empty() && layers[i] == name) return i;
    return std::nullopt;
}

// The result is the position in the build list; a scene listed twice reports its first position.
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

namespace {

// One entry of the file ("physics.gravity"): reads typed values and names the file and
// the entry in every fault.
struct Entry {
    // The file name and the JSON node are borrowed, so both must outlive the entry. The path is
    // owned, because callers assemble it on the fly.
    const std::string& file;
    std::string path;
    const Json& j;

    // A fault reads like "project.json: physics.gravity[1]: ...". Being noreturn, it also lets
    // Checked end its catch branch without a return value.
    [[noreturn]] void Fail(const std::string& msg) const { throw ContentError(file + ": " + path + ": " + msg); }
    // Runs `read`, turning a codec's fault into one that names this entry.
    template <class F>
    auto Checked(F read) const {
        try {
            return read();
        } catch (const ContentError& e) {
            Fail(e.what());
        }
    }
    bool Has(const char* key) const { return j.contains(key); }
    // Callers test Has first: for a missing key, at() throws the JSON library's own exception, not
    // a ContentError. An empty path adds no leading dot, so the root's children are called
    // "physics" and not ".physics".
    Entry At(const char* key) const { return {file, path.empty() ? key : path + "." + key, j.at(key)}; }
    void ExpectObject(const char* shape) const {
        if (!j.is_object()) Fail(std::string("expected ") + shape);
    }
    // Rejecting unknown keys makes a misspelt setting fail the load instead of silently leaving
    // its default in force.
    void OnlyKeys(std::initializer_list<const char*> known) const {
        for (auto& [key, value] : j.items()) {
            bool ok = false;
            for (auto k : known) ok |= key == k;
            if (!ok) Fail("unknown entry \"" + key + "\"");
        }
    }
    // An absent key leaves `out` as it was, so its prior value acts as the default. T is deduced
    // from `out` and both bounds alike, so the literals must match the field: 1 for an int, 0.1f
    // for a float.
    template <class T>
    void Number(const char* key, T& out, T lo, T hi) const {
        if (Has(key)) {
            const Entry e = At(key);
            out = e.Checked([&] { return ReadNumber<T>(e.j, lo, hi); });
        }
    }
    void Bool(const char* key, bool& out) const {
        if (!Has(key)) return;
        const Entry e = At(key);
        // Numbers and strings are refused, so neither 1 nor "true" passes for true.
        if (!e.j.is_boolean()) e.Checked([&] { ThrowType("true or false", e.j); });
        out = e.j.get<bool>();
    }
    // An empty string is refused just like a value of the wrong type; `what` words the expectation
    // in the message.
    std::string Name(const char* what = "a name") const {
        if (!j.is_string() || j.get_ref<const std::string&>().empty()) Checked([&] { ThrowType(what, j); });
        return j.get<std::string>();
    }
    void Names(const char* key, std::vector<std::string>& out) const {
        if (!Has(key)) return;
        const Entry e = At(key);
        if (!e.j.is_array()) e.Checked([&] { ThrowType("a list of names", e.j); });
        // Appends without clearing or removing duplicates, so tags from the file follow the
        // built-in ones. A bad element is reported with its index, as in "tags[2]".
        for (size_t i = 0; i < e.j.size(); ++i)
            out.push_back(Entry{file, e.path + "[" + std::to_string(i) + "]", e.j[i]}.Name());
    }
};

void ReadLayers(const Entry& e, ProjectSettings& p) {
    e.ExpectObject("an object of index: name");
    for (auto& [idx, name] : e.j.items()) {
        const Entry layer{e.file, e.path + "." + idx, name};
        int i = -1;
        // JSON keys are strings, so the index is parsed here. from_chars stops at the first
        // character that does not fit, hence the end check: "3x" parses as 3 but leaves the x and
        // is rejected. Empty or overflowing keys set ec.
        const auto [end, ec] = std::from_chars(idx.data(), idx.data() + idx.size(), i);
        if (ec != std::errc() || end != idx.data() + idx.size() || i < 0 || i > 31) layer.Fail("expected an index 0..31");
        // This replaces a built-in name too: after {"4": "Lava"}, looking up "Water" finds
        // nothing.
        p.layers[i] = layer.Name();
    }
}

void ReadCollisionMatrix(const Entry& e, ProjectSettings& p) {
    e.ExpectObject("{\"ignore\": [[layer, layer], ...]}");
    e.OnlyKeys({"ignore"});
    // Has must come first, because operator[] on a const object requires the key to exist.
    if (!e.Has("ignore") || !e.j["ignore"].is_array()) e.Fail("expected {\"ignore\": [[layer, layer], ...]}");
    const Entry ignore = e.At("ignore");
    for (size_t k = 0; k < ignore.j.size(); ++k) {
        const Entry pair{e.file, ignore.path + "[" + std::to_string(k) + "]", ignore.j[k]};
        if (!pair.j.is_array() || pair.j.size() != 2) pair.Fail("expected a pair of layer names");
        int ab[2];
        for (int s = 0; s < 2; ++s) {
            // Carries the pair's path, so a bad member is reported against its pair.
            const std::string name = Entry{e.file, pair.path, pair.j[s]}.Name();
            const auto i = p.LayerIndex(name);
            if (!i) pair.Fail("unknown layer \"" + name + "\"");
            ab[s] = *i;
        }
        // Both rows are cleared to keep the matrix symmetric. Ignoring layers 4 and 5 takes bit 5
        // from row 4 (0xffffffdf) and bit 4 from row 5 (0xffffffef). A layer paired with itself
        // loses a single bit.
        p.collisionMask[ab[0]] &= ~(1u << ab[1]);
        p.collisionMask[ab[1]] &= ~(1u << ab[0]);
    }
}

// The ranges keep a damaged file from stalling or blowing up the simulation: a tiny
// fixed step never finishes a frame, a huge one tunnels everything.
void ReadPhysics(const Entry& e, ProjectSettings& p) {
    e.ExpectObject("an object");
    e.OnlyKeys({"gravity", "fixedDeltaTime", "bounceThreshold", "sleepThreshold", "defaultMaxAngularSpeed",
                "solverIterations", "queriesHitTriggers"});
    if (e.Has("gravity")) {
        const Entry g = e.At("gravity");
        if (!g.j.is_array() || g.j.size() != 3) g.Checked([&] { ThrowType("[x, y, z]", g.j); });
        float v[3];
        for (int i = 0; i < 3; ++i) {
            const Entry c{e.file, g.path + "[" + std::to_string(i) + "]", g.j[i]};
            // The limit applies to each component separately, not to the length of the vector.
            v[i] = c.Checked([&] { return ReadNumber<float>(c.j, -1000.0f, 1000.0f); });
        }
        p.gravity = {v[0], v[1], v[2]};
    }
    e.Number("fixedDeltaTime", p.fixedDeltaTime, 0.001f, 0.1f);
    e.Number("bounceThreshold", p.bounceThreshold, 0.0f, 1000.0f);
    e.Number("sleepThreshold", p.sleepThreshold, 0.0f, 100.0f);
    e.Number("defaultMaxAngularSpeed", p.defaultMaxAngularSpeed, 0.0f, 10000.0f);
    e.Number("solverIterations", p.solverIterations, 1, 255);
    e.Bool("queriesHitTriggers", p.queriesHitTriggers);
}

void ReadQuality(const Entry& e, ProjectSettings& p) {
    e.ExpectObject("{\"levels\": [...], \"default\": N}");
    e.OnlyKeys({"levels", "default"});
    if (!e.Has("levels") || !e.j["levels"].is_array() || e.j["levels"].empty())
        e.Fail("expected {\"levels\": [at least one level], \"default\": N}");
    const Entry levels = e.At("levels");
    // The file's levels replace the built-in three; they are not merged by name.
    p.quality.clear();
    for (size_t i = 0; i < levels.j.size(); ++i) {
        const Entry l{e.file, levels.path + "[" + std::to_string(i) + "]", levels.j[i]};
        l.ExpectObject("an object {name, resolutionScale, shadows, msaa}");
        l.OnlyKeys({"name", "resolutionScale", "shadows", "msaa"});
        // Fields the level omits keep the preset type's own initial values, not those of a
        // built-in level.
        QualityPreset preset;
        if (l.Has("name")) preset.name = l.At("name").Name();
        l.Number("resolutionScale", preset.resolutionScale, 0.1f, 4.0f);
        l.Bool("shadows", preset.shadows);
        l.Number("msaa", preset.msaa, 0, 16);
        p.quality.push_back(preset);
    }
    // Without a "default" entry the last level is chosen. This has to follow the loop, as the
    // count sets both the fallback and the upper bound: three levels give 2 and accept 0 to 2. The
    // check for a non-empty list above keeps it from reaching -1.
    p.defaultQuality = static_cast<int>(p.quality.size()) - 1;
    e.Number("default", p.defaultQuality, 0, static_cast<int>(p.quality.size()) - 1);
}

void ReadInput(const Entry& e, ProjectSettings& p) {
    e.ExpectObject("{\"axes\": [...], \"buttons\": [...]}");
    e.OnlyKeys({"axes", "buttons"});
    // Either list may be missing; names are added after those already in the settings.
    e.Names("axes", p.axes);
    e.Names("buttons", p.buttons);
}

void ReadNavigation(const Entry& e, ProjectSettings& p) {
    e.ExpectObject("an object");
    e.OnlyKeys({"agentRadius", "agentHeight", "agentClimb", "agentSlope", "walkableLayers"});
    NavigationSettings& n = p.navigation;
    e.Number("agentRadius", n.agentRadius, 0.01f, 100.0f);
    e.Number("agentHeight", n.agentHeight, 0.01f, 100.0f);
    e.Number("agentClimb", n.agentClimb, 0.0f, 100.0f);
    e.Number("agentSlope", n.agentSlope, 0.0f, 90.0f);
    if (e.Has("walkableLayers")) {
        std::vector<std::string> names;
        e.Names("walkableLayers", names);
        // The mask is built from zero and replaces the default: ["Default", "Water"] with the
        // built-in layers gives bits 0 and 4, or 0x11. An empty list therefore makes no layer
        // walkable, while a missing entry keeps the default.
        std::uint32_t bits = 0;
        for (const std::string& name : names) {
            const auto i = p.LayerIndex(name);
            if (!i) e.At("walkableLayers").Fail("unknown layer \"" + name + "\"");
            bits |= 1u << *i;
        }
        n.walkableLayers = bits;
    }
}

void ReadLinks(const Entry& e, ProjectSettings& p) {
    e.ExpectObject("an object of operation: address");
    // Operation names are open-ended, so there is no OnlyKeys check; an address must still be a
    // non-empty string.
    for (auto& [op, url] : e.j.items()) p.links[op] = Entry{e.file, e.path + "." + op, url}.Name("an address");
}

// "ads": {"applicationId": ..., "storePagePrefix": ..., "accounts": [{"number": 1,
// "moreApps": ..., "privacy": ...}]}; links may be empty (an account without a page).
void ReadAds(const Entry& e, ProjectSettings& p) {
    e.ExpectObject("an object");
    e.OnlyKeys({"applicationId", "storePagePrefix", "accounts"});
    // Unlike Name, this lets an empty string through, which the links need and the application
    // identifier must not have.
    const auto text = [](const Entry& at) {
        if (!at.j.is_string()) at.Checked([&] { ThrowType("a string", at.j); });
        return at.j.get<std::string>();
    };
    if (e.Has("applicationId")) p.ads.applicationId = e.At("applicationId").Name("an identifier");
    if (e.Has("storePagePrefix")) p.ads.storePagePrefix = text(e.At("storePagePrefix"));
    if (!e.Has("accounts")) return;
    const Entry accounts = e.At("accounts");
    if (!accounts.j.is_array()) accounts.Checked([&] { ThrowType("a list of accounts", accounts.j); });
    for (size_t i = 0; i < accounts.j.size(); ++i) {
        const Entry a{e.file, accounts.path + "[" + std::to_string(i) + "]", accounts.j[i]};
        a.ExpectObject("an object {number, moreApps, privacy}");
        a.OnlyKeys({"number", "moreApps", "privacy"});
        // The number is the key that Account searches by, so it has no default, while the two
        // links may be left out.
        if (!a.Has("number")) a.Fail("an account needs its number");
        PublisherAccount account;
        a.Number("number", account.number, 0, 1000000);
        if (a.Has("moreApps")) account.moreApps = text(a.At("moreApps"));
        if (a.Has("privacy")) account.privacy = text(a.At("privacy"));
        p.ads.accounts.push_back(std::move(account));
    }
}

ProjectSettings FromJson(const Json& doc, const std::string& name) {
    // Two views of one document: this one labels faults of the document itself "(top)", while
    // `root` below has an empty path so that section names stand without a prefix.
    const Entry top{name, "(top)", doc};
    top.ExpectObject("an object");
    top.OnlyKeys({"buildList", "layers", "tags", "collisionMatrix", "physics", "quality", "input", "links",
                  "navigation", "ads"});
    const Entry root{name, "", doc};
    ProjectSettings p;
    root.Names("buildList", p.buildList);
    // If a file names layer 8 "Enemy" and also ignores a pair with "Enemy", running the matrix
    // reader first would reject that name as unknown.
    if (root.Has("layers")) ReadLayers(root.At("layers"), p);
    root.Names("tags", p.tags);
    if (root.Has("collisionMatrix")) ReadCollisionMatrix(root.At("collisionMatrix"), p);
    if (root.Has("physics")) ReadPhysics(root.At("physics"), p);
    if (root.Has("quality")) ReadQuality(root.At("quality"), p);
    if (root.Has("input")) ReadInput(root.At("input"), p);
    if (root.Has("links")) ReadLinks(root.At("links"), p);
    if (root.Has("navigation")) ReadNavigation(root.At("navigation"), p);
    if (root.Has("ads")) ReadAds(root.At("ads"), p);
    return p;
}

}  // namespace

// The pointer leads into the accounts vector and goes stale when that changes or the settings are
// destroyed. With repeated numbers the first account is returned.
const PublisherAccount* AdsSettings::Account(int number) const {
    for (const PublisherAccount& a : accounts)
        if (a.number == number) return &a;
    return nullptr;
}

// The temporary document and name live until FromJson returns, which is long enough because the
// settings hold copies and no entry outlives the call.
ProjectSettings ProjectSettings::Load(const std::filesystem::path& file) { return FromJson(*ReadJsonFile(file), file.string()); }

// The name serves as the label in fault messages.
ProjectSettings ProjectSettings::Parse(const std::string& text, const std::string& name) {
    return FromJson(*ParseJson(text, name), name);
}

ProjectSettings ProjectSettings::ForContent(const std::filesystem::path& contentDir) {
    // An empty directory means built-in defaults, without touching the disk.
    if (contentDir.empty()) return {};
    return Load(contentDir / "project.json");
}

}  // namespace engine::core
