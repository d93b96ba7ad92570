/*
 * Builds game objects from scene and template JSON, in portions that can be spread over several
 * calls. Text is parsed into a shared document, the builder collects its top-level objects, and
 * BuildSome creates them depth first with their components and children. A template instance goes
 * through the same recursion with its own id scope and file name. References are queued while
 * fields are read and bound after the last top-level object exists, so they may point forwards.
 * The current scope, file and field path are shared state that error messages and queued
 * references draw on.
 */
#include "engine/core/SceneLoader.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"

namespace engine::core {

namespace {

// Deeper documents are refused before anything walks them (building, copying and
// printing a document all recurse).
constexpr int kMaxJsonDepth = 256;

// "line L": where byte `at` of `text` lies.
std::string LineOf(const std::string& text, size_t at) {
    at = std::min(at, text.size());
    return "line " + std::to_string(1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// The library's message without its "[json.exception.x.N] " prefix.
std::string Plain(const std::exception& e) {
    std::string m = e.what();
    if (m.rfind("[json.exception.", 0) == 0) {
        const auto close = m.find("] ");
        if (close != std::string::npos) m = m.substr(close + 2);
    }
    return m;
}

}  // namespace

std::shared_ptr<const Json> ParseJson(const std::string& text, const std::string& name) {
    // Runs during parsing, so an overly deep document is abandoned midway. ContentError is not a
    // Json::exception and passes both handlers below unchanged. Returning true keeps the parsed
    // value.
    const Json::parser_callback_t limitDepth = [&name](int depth, Json::parse_event_t, Json&) {
        if (depth > kMaxJsonDepth)
            throw ContentError(name + ": nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        return true;
    };
    try {
        return std::make_shared<const Json>(Json::parse(text, limitDepth));
    } catch (const Json::parse_error& e) {
        // The library counts bytes from 1 and LineOf from 0. Zero is kept as it is, since
        // subtracting from it would wrap to a huge unsigned value.
        throw ContentError(name + ": not valid JSON at " + LineOf(text, e.byte == 0 ? 0 : e.byte - 1) + ": " + Plain(e));
    } catch (const Json::exception& e) {
        // A number the reader cannot hold ("-1e400"): the message quotes it; find its line.
        std::string where;
        const std::string m = e.what();
        if (const auto q = m.find('\''); q != std::string::npos && m.back() == '\'') {
            // Cuts the text between the quotes: the length leaves out everything up to the opening
            // quote and the closing one. The line reported is that of its first occurrence in the
            // document.
            const auto at = text.find(m.substr(q + 1, m.size() - q - 2));
            if (at != std::string::npos) where = " at " + LineOf(text, at);
        }
        throw ContentError(name + ": not valid JSON" + where + ": " + Plain(e));
    }
}

std::shared_ptr<const Json> ReadJsonFile(const std::filesystem::path& file) {
    std::error_code ec;
    // The error_code overload reports trouble without throwing filesystem_error, so the caller
    // gets a ContentError. A directory is refused here as well.
    if (!std::filesystem::is_regular_file(file, ec)) throw ContentError(file.string() + ": missing (no such file)");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(file.string() + ": cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) throw ContentError(file.string() + ": cannot be read");
    // An empty file arrives as empty text and is refused by the parser as invalid JSON.
    return ParseJson(ss.str(), file.string());
}

void Codec<Prefab>::Read(const Json& j, Prefab& v, LoadContext& ctx) {
    if (j.is_null()) {
        v = {};
        return;
    }
    if (!j.is_string()) ThrowType("\"prefab:NAME\"", j);
    const std::string s = j.get<std::string>();
    if (s.rfind("prefab:", 0) != 0) throw ContentError("expected \"prefab:NAME\", got \"" + s + "\"");
    // The prefix "prefab:" has seven characters. The template is requested at once, unlike an
    // "#id" reference, which waits until the build ends.
    v = ctx.world().LoadPrefab(s.substr(7));
}

namespace {

// Ids of one file (a template instance has its own).
struct Scope {
    // Non-owning pointers. Objects and components have separate maps, so the duplicate check
    // covers each kind by itself.
    std::map<std::string, GameObject*, std::less<>> objects;
    std::map<std::string, Component*, std::less<>> components;
};

// A reference waiting for the end of the build. Sharing the scope keeps a template's ids alive
// after Build has returned to the outer file's scope.
struct PendingRef {
    std::string ref;
    std::function<void(GameObject*, Component*)> bind;
    std::shared_ptr<Scope> scope;
    std::string where;
};

// Deeper hierarchies are refused: building and walking them recurses.
constexpr int kMaxObjectDepth = 64;

// Build refuses any key not listed here, so a newly supported object key must be added to this
// list too.
const char* const kObjectKeys[] = {"name",  "id",       "tag",   "layer",    "active",    "position", "rotation",
                                   "scale", "components", "children", "prefab", "overrides"};

}  // namespace

// Passes itself to the codecs as their LoadContext, so layer lookups and references met while
// reading a field come back to this object.
struct SceneBuilder::Impl : LoadContext {
    World& w;
    std::shared_ptr<const Json> doc;
    std::string file;
    bool isTemplate;
    // Points into doc, which must therefore live as long as the list is used.
    std::vector<const Json*> tops;
    size_t next = 0;
    std::vector<PendingRef> refs;
    std::shared_ptr<Scope> scope;
    std::string where;  // object path and field being read
    // Set by the SceneBuilder constructor to its own list; NewObject dereferences it, so it must
    // be set before the first Build.
    std::vector<std::unique_ptr<GameObject>>* objects = nullptr;
    // How many templates are being expanded inside one another right now, not how many were used.
    int templateDepth = 0;

    Impl(World& world, std::shared_ptr<const Json> d, std::string f, bool tmpl)
        : w(world), doc(std::move(d)), file(std::move(f)), isTemplate(tmpl), scope(std::make_shared<Scope>()) {}

    World& world() override { return w; }

    void ResolveLater(const std::string& ref, std::function<void(GameObject*, Component*)> bind) override {
        // Scope and path are stored now because both will have changed by the time the reference
        // is resolved.
        refs.push_back({ref, std::move(bind), scope, where});
    }

    int LayerIndex(const std::string& name) override {
        auto i = w.project().LayerIndex(name);
        // Carries no file or path; the handlers around the field reads add them.
        if (!i) throw ContentError("unknown layer \"" + name + "\"");
        return *i;
    }

    [[noreturn]] void Fail(const std::string& path, const std::string& msg) const {
        throw ContentError(file + ": " + (path.empty() ? std::string("(top)") : path) + ": " + msg);
    }

    GameObject& NewObject(const std::string& name) {
        // A parent is added before its children. The returned reference survives growth of the
        // vector, since the vector holds pointers.
        objects->push_back(std::make_unique<GameObject>(w, name));
        return *objects->back();
    }

    // Applies the keys an object and a template instance share.
    void ApplyCommon(GameObject& go, const Json& j, const std::string& path) {
        // Absent keys leave the object untouched. For a template instance this runs a second time,
        // after the template's own keys, so the instance's values win.
        if (j.contains("name")) {
            if (!j["name"].is_string()) Fail(path, "name: expected a string");
            go.name = j["name"].get<std::string>();
        }
        if (j.contains("tag")) {
            if (!j["tag"].is_string()) Fail(path, "tag: expected a string");
            const std::string tag = j["tag"].get<std::string>();
            if (!w.project().HasTag(tag)) Fail(path, "tag: unknown tag \"" + tag + "\"");
            go.tag = tag;
        }
        if (j.contains("layer")) {
            const Json& l = j["layer"];
            if (l.is_string()) {
                auto i = w.project().LayerIndex(l.get<std::string>());
                if (!i) Fail(path, "layer: unknown layer \"" + l.get<std::string>() + "\"");
                go.SetLayer(*i);
            } else if (l.is_number()) {
                try {
                    // Numbers cover the 32 layers, 0 to 31.
                    go.SetLayer(ReadNumber<int>(l, 0, 31));
                } catch (const ContentError& e) {
                    Fail(path, std::string("layer: ") + e.what());
                }
            } else {
                Fail(path, "layer: expected a layer name");
            }
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) Fail(path, "active: expected true or false");
            go.SetActive(j["active"].get<bool>());
        }
        Transform& t = go.transform();
        try {
            common::Vec3 v;
            common::Quat q;
            where = path + ": position";
            // The comma keeps reading and setting under the one if. `where` is updated before each
            // of the three reads so that the handler below names the right key.
            if (j.contains("position")) Codec<common::Vec3>::Read(j["position"], v, *this), t.SetLocalPosition(v);
            where = path + ": rotation";
            if (j.contains("rotation")) Codec<common::Quat>::Read(j["rotation"], q, *this), t.SetLocalRotation(q);
            where = path + ": scale";
            if (j.contains("scale")) Codec<common::Vec3>::Read(j["scale"], v, *this), t.SetLocalScale(v);
        } catch (const ContentError& e) {
            throw ContentError(file + ": " + where + ": " + e.what());
        }
    }

    // Creates one object and its whole subtree and returns its root. `parent` is null for a
    // top-level object; parentPath serves error messages only.
    GameObject& Build(const Json& j, Transform* parent, const std::string& parentPath, int depth) {
        if (!j.is_object()) Fail(parentPath, "expected an object, got " + JsonKind(j));
        if (depth > kMaxObjectDepth)
            Fail(parentPath, "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        // Chosen before any other check because the error path needs it. A name of the wrong type
        // is passed over here and refused in ApplyCommon. An unnamed instance of "Door" under
        // "Level" is reported as "Level/Door".
        std::string name = "GameObject";
        if (j.contains("name") && j["name"].is_string()) name = j["name"].get<std::string>();
        else if (j.contains("prefab") && j["prefab"].is_string()) name = j["prefab"].get<std::string>();
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        // Unknown keys are errors, so a misspelt key cannot be silently ignored.
        for (auto& [key, value] : j.items()) {
            bool known = false;
            for (auto k : kObjectKeys) known |= key == k;
            if (!known) Fail(path, "unknown key \"" + key + "\"");
        }

        GameObject* goPtr = nullptr;
        if (j.contains("prefab")) {
            if (!j["prefab"].is_string()) Fail(path, "prefab: expected a template name");
            Prefab p;
            try {
                p = w.LoadPrefab(j["prefab"].get<std::string>());
            } catch (const ContentError& e) {
                Fail(path, std::string("prefab: ") + e.what());
            }
            // The object depth alone cannot stop a template whose root is an instance of itself,
            // because the root is built at the same depth. Sixteen nested templates pass, the
            // seventeenth fails.
            if (++templateDepth > 16) Fail(path, "templates nest too deep (a template contains itself?)");
            // The template's own ids live in a scope of their own.
            auto outer = scope;
            auto outerFile = file;
            scope = std::make_shared<Scope>();
            file = "prefabs/" + p.name() + ".json";
            // The path starts empty because `file` now names the template. The depth is not
            // raised, since the template's root takes the instance's own place in the hierarchy.
            GameObject& root = Build(*p.doc(), parent, "", depth);
            // Restored before the instance's own keys are handled, so its id and any "#id" in its
            // overrides belong to the file that uses the template.
            scope = outer;
            file = outerFile;
            --templateDepth;
            goPtr = &root;
            if (j.contains("components")) Fail(path, "a template instance changes components through \"overrides\"");
        } else {
            goPtr = &NewObject(name);
            if (parent) goPtr->transform().SetParent(parent, false);
        }
        GameObject& go = *goPtr;
        ApplyCommon(go, j, path);
        if (j.contains("id")) {
            if (!j["id"].is_string()) Fail(path, "id: expected a string");
            // emplace does not replace an existing entry; a false second value means the id is
            // already taken in this file.
            if (!scope->objects.emplace(j["id"].get<std::string>(), &go).second)
                Fail(path, "id: \"" + j["id"].get<std::string>() + "\" is used twice");
        }
        if (j.contains("components")) {
            if (!j["components"].is_array()) Fail(path, "components: expected a list");
            for (auto& cj : j["components"]) AddComponentFrom(go, cj, path);
        }
        // Runs before the children below are built, so override paths reach what the template
        // brought along, not children added by this instance.
        if (j.contains("overrides")) ApplyOverrides(go, j["overrides"], path);
        if (j.contains("children")) {
            if (!j["children"].is_array()) Fail(path, "children: expected a list");
            for (auto& child : j["children"]) Build(child, &go.transform(), path, depth + 1);
        }
        return go;
    }

    // Adds one component, or picks the existing Transform, and then sets its fields from the
    // remaining keys.
    void AddComponentFrom(GameObject& go, const Json& cj, const std::string& path) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            Fail(path, "components: each entry needs a \"type\"");
        const std::string typeName = cj["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::instance().Find(typeName);
        if (!type || !type->isComponent) Fail(path, "unknown component type \"" + typeName + "\"");
        Component* c = nullptr;
        // The object already has its transform, so this entry only sets fields on it.
        if (typeName == "Transform") {
            c = &go.transform();
        } else {
            if (!type->create) Fail(path, "component type \"" + typeName + "\" cannot be added (abstract)");
            c = go.AddComponent(*type);
        }
        // nlohmann::json keeps object keys sorted, so fields are set in alphabetical order, not in
        // the order of the file.
        for (auto& [key, value] : cj.items()) {
            if (key == "type") continue;
            if (key == "id") {
                if (!value.is_string()) Fail(path, typeName + ".id: expected a string");
                if (!scope->components.emplace(value.get<std::string>(), c).second)
                    Fail(path, typeName + ".id: \"" + value.get<std::string>() + "\" is used twice");
                // The id belongs to the loader; passing it on would look for a field of that name.
                continue;
            }
            SetFieldAt(*c, key, value, path + ": " + typeName + "." + key);
        }
    }

    // The path goes into the member as well as the message, because ResolveLater copies it for
    // references met during this read.
    void SetFieldAt(Component& c, const std::string& field, const Json& value, const std::string& at) {
        where = at;
        try {
            SetField(c, field, value, *this);
        } catch (const ContentError& e) {
            throw ContentError(file + ": " + at + ": " + e.what());
        }
    }

    // "Child/Path/Type.field": value — changes a field of a component in a template copy.
    void ApplyOverrides(GameObject& go, const Json& o, const std::string& path) {
        if (!o.is_object()) Fail(path, "overrides: expected an object of \"Child/Type.field\": value");
        for (auto& [key, value] : o.items()) {
            // "Arm/Hand/Light.range" splits at the last slash into the child path "Arm/Hand" and
            // "Light.range", then at the first dot into type "Light" and field "range". Without a
            // slash the object itself is meant.
            const auto slash = key.rfind('/');
            const std::string objPath = slash == std::string::npos ? "" : key.substr(0, slash);
            const std::string rest = slash == std::string::npos ? key : key.substr(slash + 1);
            const auto dot = rest.find('.');
            if (dot == std::string::npos) Fail(path, "overrides: \"" + key + "\" is not \"Type.field\"");
            const std::string typeName = rest.substr(0, dot), field = rest.substr(dot + 1);
            Transform* t = objPath.empty() ? &go.transform() : go.transform().Find(objPath);
            if (!t) Fail(path, "overrides: no child \"" + objPath + "\"");
            const TypeInfo* type = TypeRegistry::instance().Find(typeName);
            if (!type) Fail(path, "overrides: unknown component type \"" + typeName + "\"");
            Component* target = nullptr;
            for (auto& c : t->gameObject().components())
                if (c->type() && c->type()->IsA(*type)) {
                    target = c.get();
                    break;
                }
            if (!target) Fail(path, "overrides: \"" + objPath + "\" has no " + typeName);
            SetFieldAt(*target, field, value, path + ": overrides." + key);
        }
    }

    // Binds the queued references once all objects exist. "#door/Hinge" looks up id "door" in the
    // scope it was read in, then the child "Hinge" below that object.
    void ResolveAll() {
        for (auto& r : refs) {
            const std::string body = r.ref.substr(1);
            const auto slash = body.find('/');
            // Without a slash the position is npos and substr takes the whole text.
            const std::string id = body.substr(0, slash);
            GameObject* obj = nullptr;
            Component* comp = nullptr;
            // Objects are searched first, so an id given to both an object and a component
            // resolves to the object.
            if (auto it = r.scope->objects.find(id); it != r.scope->objects.end()) obj = it->second;
            else if (auto ct = r.scope->components.find(id); ct != r.scope->components.end()) comp = ct->second;
            if (!obj && !comp) throw ContentError(file + ": " + r.where + ": no object or component with id \"" + id + "\"");
            if (slash != std::string::npos) {
                if (!obj) throw ContentError(file + ": " + r.where + ": a component id cannot take a path");
                Transform* t = obj->transform().Find(body.substr(slash + 1));
                if (!t) throw ContentError(file + ": " + r.where + ": no child \"" + body.substr(slash + 1) + "\" under #" + id);
                obj = &t->gameObject();
            }
            try {
                // Exactly one of the two pointers is set. The callback may refuse its target with
                // a ContentError, which gets the place of the reference added here.
                r.bind(obj, comp);
            } catch (const ContentError& e) {
                throw ContentError(file + ": " + r.where + ": " + e.what());
            }
        }
        // Also releases the template scopes that the references kept alive.
        refs.clear();
    }
};

SceneBuilder::SceneBuilder(World& world, std::shared_ptr<const Json> doc, std::string file, bool isTemplate)
    : impl_(std::make_unique<Impl>(world, std::move(doc), std::move(file), isTemplate)) {
    impl_->objects = &objects_;
    const Json& d = *impl_->doc;
    if (isTemplate) {
        // A template's document is itself the single top-level object, without the "objects"
        // wrapper of a scene.
        impl_->tops.push_back(&d);
    } else {
        if (!d.is_object()) impl_->Fail("", "a scene is an object with \"objects\"");
        for (auto& [key, value] : d.items())
            if (key != "objects") impl_->Fail("", "unknown key \"" + key + "\"");
        // A scene without this key is accepted and builds nothing.
        if (d.contains("objects")) {
            if (!d["objects"].is_array()) impl_->Fail("", "objects: expected a list");
            for (auto& o : d["objects"]) impl_->tops.push_back(&o);
        }
    }
}

SceneBuilder::~SceneBuilder() = default;

// The budget counts top-level objects, each built with its whole subtree, so the work per call
// varies. With five of them and a budget of 2, the calls return false, false and true.
bool SceneBuilder::BuildSome(int budget) {
    if (finished_) return true;
    for (int i = 0; i < budget && impl_->next < impl_->tops.size(); ++i) {
        try {
            // `next` advances before Build runs, so an object that throws counts as taken.
            roots_.push_back(&impl_->Build(*impl_->tops[impl_->next++], nullptr, "", 0));
        } catch (const Json::exception& e) {
            // Every value is checked before it is read; this catches one that slipped through.
            impl_->Fail(impl_->where, std::string("malformed value: ") + e.what());
        }
    }
    // References may point to objects not built yet, so nothing is bound before the last one is
    // done.
    if (impl_->next < impl_->tops.size()) return false;
    impl_->ResolveAll();
    // Set only after binding succeeded; later calls then return at once.
    finished_ = true;
    return true;
}

float SceneBuilder::progress() const {
    // An empty scene counts as complete, which also avoids dividing zero by zero. Otherwise two of
    // five objects give 0.4.
    if (impl_->tops.empty()) return 1.0f;
    return static_cast<float>(impl_->next) / static_cast<float>(impl_->tops.size());
}

}  // namespace engine::core
