/*
 * Finds reflected types, fields and operations by name and turns JSON into typed values and back.
 * An access by name starts from the component's TypeInfo, converts the Component pointer to that
 * type's own pointer, then walks the base chain, shifting the pointer at each step so that the
 * callback receives an object of the type that declares it. Readers throw ContentError with the
 * local complaint, and struct and list readers put the key or index in front as it passes up. The
 * type table and the asset resolvers are function-local statics, so registrations during static
 * start-up find them constructed.
 */
#include "engine/core/Reflection.h"

#include <cmath>
#include <cstdio>
#include <iomanip>
#include <map>
#include <sstream>

#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"

namespace engine::core {

// ---------------------------------------------------------------- registry

TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry r;
    return r;
}

// The table owns the entries through unique_ptr, so TypeInfo pointers already handed out stay
// valid when the vector grows.
void TypeRegistry::Add(std::unique_ptr<TypeInfo> t) { types_.push_back(std::move(t)); }

// Scans in registration order; if two types share a name, the first one added is returned.
const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    for (auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    for (auto& t : types_)
        if (t->type == type) return t.get();
    return nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& t : types_) out.push_back(t.get());
    return out;
}

const TypeInfo* FindTypeInfo(std::type_index type) { return TypeRegistry::instance().Find(type); }

std::string ShortTypeName(std::string_view q) {
    // Cuts after the last "::", so "a::b::Light" gives "Light"; a name without "::" comes back
    // whole.
    auto pos = q.rfind("::");
    return std::string(pos == std::string_view::npos ? q : q.substr(pos + 2));
}

const TypeInfo* TypeInfo::base() const {
    if (!baseResolved_) {
        // typeid(void) marks a type without a base; that null is final and cached, unlike a failed
        // lookup.
        base_ = baseType == typeid(void) ? nullptr : TypeRegistry::instance().Find(baseType);
        // A base registered later (static start-up order) is looked up again next time.
        baseResolved_ = base_ || baseType == typeid(void);
    }
    return base_;
}

// Compares addresses, not names, so `other` must be the registry's own entry. A type counts as its
// own kind.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base())
        if (t == &other) return true;
    return false;
}

// Own fields come before inherited ones, so a derived field hides a base field of the same name.
// After a null result `self` may already have moved up the chain and must not be reused.
const FieldInfo* TypeInfo::FindField(std::string_view n, void*& self) const {
    for (const TypeInfo* t = this; t; t = t->base()) {
        for (auto& f : t->fields)
            if (f.name == n) return &f;
        // Without a conversion the pointer cannot follow to the base, and a field found there
        // would be used with the wrong address.
        if (!t->toBase) break;
        if (self) self = t->toBase(self);
    }
    return nullptr;
}

const OpInfo* TypeInfo::FindOp(std::string_view n, void*& self) const {
    for (const TypeInfo* t = this; t; t = t->base()) {
        for (auto& o : t->ops)
            if (o.name == n) return &o;
        if (!t->toBase) break;
        if (self) self = t->toBase(self);
    }
    return nullptr;
}

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    // A null self turns off the pointer conversion and leaves a pure search.
    void* none = nullptr;
    return FindField(n, none);
}

const OpInfo* TypeInfo::FindOp(std::string_view n) const {
    void* none = nullptr;
    return FindOp(n, none);
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->base()) chain.push_back(t);
    std::vector<const FieldInfo*> out;
    // The chain was collected from derived to base, so walking it backwards puts base fields
    // first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (auto& f : (*it)->fields) out.push_back(&f);
    return out;
}

// ---------------------------------------------------------------- access by name

void SetField(Component& c, std::string_view field, const Json& value, LoadContext& ctx) {
    const TypeInfo* t = c.type();
    if (!t || !t->fromComponent) throw ContentError("component type is not reflected");
    void* self = t->fromComponent(&c);
    // Moves `self` to the type that declares the field; the read below depends on that adjusted
    // pointer.
    const FieldInfo* f = t->FindField(field, self);
    if (!f) throw ContentError("unknown field \"" + std::string(field) + "\" of " + t->name);
    f->read(self, value, ctx);
}

Json GetField(const Component& c, std::string_view field) {
    const TypeInfo* t = c.type();
    if (!t || !t->fromComponent) return nullptr;
    // The cast only satisfies fromComponent's signature; the field's write takes a const pointer.
    void* self = t->fromComponent(const_cast<Component*>(&c));
    const FieldInfo* f = t->FindField(field, self);
    return f ? f->write(self) : Json();
}

const OpInfo* FindOp(const Component& c, std::string_view op) {
    const TypeInfo* t = c.type();
    return t ? t->FindOp(op) : nullptr;
}

bool CallOp(Component& c, std::string_view op, const OpArg& arg) {
    const TypeInfo* t = c.type();
    if (!t || !t->fromComponent) return false;
    void* self = t->fromComponent(&c);
    const OpInfo* o = t->FindOp(op, self);
    if (!o) return false;
    // Relies on OpArg's alternatives and ArgKind's values standing in the same order: a float has
    // index 2, which is ArgKind::Float. Nothing is converted, so an int given to a Float op is
    // refused.
    const ArgKind given = static_cast<ArgKind>(arg.index());
    if (given != o->arg) return false;
    o->call(self, arg);
    return true;
}

// Fields whose keys are absent keep their values. When a key fails, those read before it stay
// changed.
void ReadStruct(const TypeInfo& type, void* self, const Json& j, LoadContext& ctx) {
    if (!j.is_object()) ThrowType("object", j);
    for (auto& [key, value] : j.items()) {
        // FindField moves the pointer for inherited fields, so each key has to start again from
        // the original.
        void* s = self;
        const FieldInfo* f = type.FindField(key, s);
        if (!f) throw ContentError("unknown field \"" + key + "\" of " + type.name);
        try {
            f->read(s, value, ctx);
        } catch (const ContentError& e) {
            throw ContentError(key + ": " + e.what());
        }
    }
}

Json WriteStruct(const TypeInfo& type, const void* self) {
    Json out = Json::object();
    void* s = const_cast<void*>(self);
    for (const TypeInfo* t = &type; t; t = t->base()) {
        for (auto& f : t->fields) out[f.name] = f.write(s);
        if (!t->toBase) break;
        // Must move in step with t, since each write expects a pointer to the type declaring the
        // field.
        s = t->toBase(s);
    }
    return out;
}

// ---------------------------------------------------------------- codecs

std::string JsonKind(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a bool";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        default: return "a value";
    }
}

namespace {
// A value as the error message shows it: short, even for a long list or invalid text.
std::string Shown(const Json& j) {
    // The replace handler matters: by default dump throws on invalid UTF-8, and that exception
    // would take the place of the message being built.
    std::string s = j.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
}
}  // namespace

void ThrowType(const char* expected, const Json& got) {
    // For the value 5 and "object" this reads "expected object, got an integer 5".
    throw ContentError(std::string("expected ") + expected + ", got " + JsonKind(got) + " " + Shown(got));
}

void ThrowRange(const Json& got, double lo, double hi) {
    // Whole bounds in full (2147483647), others as the float they are (0.001, 3.40282e+38).
    auto bound = [](double v) {
        std::ostringstream s;
        // Default formatting keeps six digits and would show 2147483647 as 2.14748e+09. The
        // largest float is whole too, so the 1e19 limit keeps it from being printed with 39
        // digits.
        if (v == std::floor(v) && std::fabs(v) < 1e19) s << std::fixed << std::setprecision(0);
        s << v;
        return s.str();
    };
    throw ContentError(Shown(got) + " is out of range (" + bound(lo) + ".." + bound(hi) + ")");
}

// `out` needs room for maxCount floats. Entries beyond the list's length are not written, so the
// caller's defaults survive there.
void ReadFloats(const Json& j, float* out, size_t minCount, size_t maxCount, const char* what) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) ThrowType(what, j);
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) ThrowType(what, j);
        try {
            out[i] = ReadNumber<float>(j[i]);
        } catch (const ContentError& e) {
            throw ContentError("[" + std::to_string(i) + "]: " + e.what());
        }
    }
}

void Codec<common::Color>::Read(const Json& j, common::Color& v, LoadContext&) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        const bool ok = s.size() == 7 || s.size() == 9;
        // "#ff8000" gives 255, 128, 0 and keeps alpha 255, so v becomes about (1, 0.502, 0, 1).
        // The length test comes first so that s[0] is not examined for other lengths.
        if (ok && s[0] == '#' && std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b) == 3 &&
            (s.size() == 7 || std::sscanf(s.c_str() + 7, "%2x", &a) == 1)) {
            v = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
            return;
        }
        throw ContentError("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
    }
    // Alpha starts at 1 and stays so for a three-number list.
    float f[4] = {0, 0, 0, 1};
    ReadFloats(j, f, 3, 4, "[r, g, b] or [r, g, b, a]");
    v = {f[0], f[1], f[2], f[3]};
}

void Codec<LayerMask>::Read(const Json& j, LayerMask& v, LoadContext& ctx) {
    if (j.is_number()) {
        v.value = ReadNumber<std::uint32_t>(j);
        return;
    }
    if (j.is_string() && j.get<std::string>() == "Everything") {
        v = LayerMask::All();
        return;
    }
    if (!j.is_array()) ThrowType("a list of layer names", j);
    // Cleared first, so the list replaces the old mask and an empty list selects no layer. Names
    // with indices 0 and 3 give 1 | 8 = 9.
    v.value = 0;
    for (auto& e : j) {
        if (!e.is_string()) ThrowType("layer name", e);
        v.value |= 1u << ctx.LayerIndex(e.get<std::string>());
    }
}

// Only checks the form and queues the binding; whether the id exists is found out later. For null,
// bind is not called and the target stays as it was.
void ReadRef(const Json& j, LoadContext& ctx, std::function<void(GameObject*, Component*)> bind) {
    if (j.is_null()) return;
    if (!j.is_string()) ThrowType("a reference \"#id\"", j);
    const std::string s = j.get<std::string>();
    if (s.size() < 2 || s[0] != '#') throw ContentError("expected a reference \"#id\", got \"" + s + "\"");
    ctx.ResolveLater(s, std::move(bind));
}

// Yields a label, the object's name or "name:Type" for a component, not the "#id" form that
// ReadRef expects.
Json WriteRef(const Object* target) {
    if (!target) return nullptr;
    if (auto* go = dynamic_cast<const GameObject*>(target)) return go->name;
    if (auto* c = dynamic_cast<const Component*>(target)) return c->name() + (c->type() ? ":" + c->type()->name : "");
    return nullptr;
}

// ---------------------------------------------------------------- assets

namespace {
std::map<std::string, AssetResolver>& Resolvers() {
    static std::map<std::string, AssetResolver> r;
    return r;
}
}  // namespace

// Registering a kind again replaces its resolver.
void RegisterAssetKind(const std::string& kind, AssetResolver resolver) { Resolvers()[kind] = std::move(resolver); }

std::shared_ptr<void> ResolveAsset(World& world, const std::string& kind, const std::string& name) {
    auto it = Resolvers().find(kind);
    if (it == Resolvers().end()) return nullptr;
    return it->second(world, name);
}

}  // namespace engine::core
