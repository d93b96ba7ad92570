#pragma once
// One registration block per type declares its reflected fields and operations:
//
//   KINETIC_TYPE(PlayerMovement, engine::core::Behaviour) {
//       t.field("moveSpeed", &PlayerMovement::moveSpeed);
//       t.op("ResetJump", &PlayerMovement::ResetJump);
//   }
//
// The scene loader, delayed calls, UI bindings and the trace all go through this table.
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include "common/Color.h"
#include "common/Quat.h"
#include "common/Vec2.h"
#include "common/Vec3.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine::core {

using Json = nlohmann::json;
class GameObject;
class World;
class Prefab;

// Bad content: the message names what is wrong; the loader adds file and object path.
struct ContentError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What a field codec may ask of the loader while reading a value.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    virtual World& world() = 0;
    // "#id" or "#id/Child/Path": calls bind with the object or component once the
    // whole file is built (forward references are allowed).
    virtual void ResolveLater(const std::string& ref, std::function<void(GameObject*, Component*)> bind) = 0;
    // Layer index by name; throws ContentError when unknown.
    virtual int LayerIndex(const std::string& name) = 0;
};

// ---- layer masks and assets -------------------------------------------------

// A set of layers; scene files give it as a list of layer names (or a number).
struct LayerMask {
    std::uint32_t value = 0;
    constexpr bool Contains(int layer) const { return (value >> layer) & 1u; }
    static constexpr LayerMask All() { return {0xffffffffu}; }
    static constexpr LayerMask Of(int layer) { return {1u << layer}; }
    constexpr bool operator==(const LayerMask&) const = default;
};

// Resolves asset names of one kind ("mesh", "sound", "material") to shared objects.
// Subsystems register a resolver per kind at start-up (a static registrar).
using AssetResolver = std::function<std::shared_ptr<void>(World&, const std::string& name)>;
void RegisterAssetKind(const std::string& kind, AssetResolver resolver);
// Null when the kind or the name is unknown.
std::shared_ptr<void> ResolveAsset(World& world, const std::string& kind, const std::string& name);

// Specialise with `static constexpr const char* kind = "mesh";` for an asset type.
template <class T>
struct AssetTraits;

// A named asset reference ("mesh:cube" in a scene file).
template <class T>
class AssetRef {
public:
    AssetRef() = default;
    AssetRef(std::string name, std::shared_ptr<T> p) : name_(std::move(name)), ptr_(std::move(p)) {}
    T* get() const { return ptr_.get(); }
    T* operator->() const { return ptr_.get(); }
    explicit operator bool() const { return static_cast<bool>(ptr_); }
    const std::string& name() const { return name_; }
    const std::shared_ptr<T>& shared() const { return ptr_; }

private:
    std::string name_;
    std::shared_ptr<T> ptr_;
};

// ---- codecs -----------------------------------------------------------------

template <class T, class Enable = void>
struct Codec;

// Enum names: KINETIC_ENUM(ForceMode, {ForceMode::Force, "Force"}, ...).
template <class E>
struct EnumNames;

#define KINETIC_ENUM(E, ...)                                                                 \
    template <>                                                                              \
    struct engine::core::EnumNames<E> {                                                      \
        static const std::vector<std::pair<E, const char*>>& list() {                        \
            static const std::vector<std::pair<E, const char*>> v = {__VA_ARGS__};           \
            return v;                                                                        \
        }                                                                                    \
    };

std::string JsonKind(const Json& j);
[[noreturn]] void ThrowType(const char* expected, const Json& got);

template <>
struct Codec<bool> {
    static const char* kind() { return "bool"; }
    static void Read(const Json& j, bool& v, LoadContext&) {
        if (!j.is_boolean()) ThrowType("bool", j);
        v = j.get<bool>();
    }
    static Json Write(const bool& v) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static const char* kind() { return "int"; }
    static void Read(const Json& j, T& v, LoadContext&) {
        if (!j.is_number_integer()) ThrowType("integer", j);
        v = j.get<T>();
    }
    static Json Write(const T& v) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static const char* kind() { return "float"; }
    static void Read(const Json& j, T& v, LoadContext&) {
        if (!j.is_number()) ThrowType("number", j);
        v = j.get<T>();
    }
    static Json Write(const T& v) { return v; }
};

template <>
struct Codec<std::string> {
    static const char* kind() { return "string"; }
    static void Read(const Json& j, std::string& v, LoadContext&) {
        if (!j.is_string()) ThrowType("string", j);
        v = j.get<std::string>();
    }
    static Json Write(const std::string& v) { return v; }
};

void ReadFloats(const Json& j, float* out, size_t minCount, size_t maxCount, const char* what);

template <>
struct Codec<common::Vec3> {
    static const char* kind() { return "vector3"; }
    static void Read(const Json& j, common::Vec3& v, LoadContext&) {
        float f[3];
        ReadFloats(j, f, 3, 3, "[x, y, z]");
        v = {f[0], f[1], f[2]};
    }
    static Json Write(const common::Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};

template <>
struct Codec<common::Vec2> {
    static const char* kind() { return "vector2"; }
    static void Read(const Json& j, common::Vec2& v, LoadContext&) {
        float f[2];
        ReadFloats(j, f, 2, 2, "[x, y]");
        v = {f[0], f[1]};
    }
    static Json Write(const common::Vec2& v) { return Json::array({v.x, v.y}); }
};

// Rotations are Euler angles in degrees: [pitch, yaw, roll].
template <>
struct Codec<common::Quat> {
    static const char* kind() { return "rotation"; }
    static void Read(const Json& j, common::Quat& v, LoadContext&) {
        float f[3];
        ReadFloats(j, f, 3, 3, "[pitch, yaw, roll]");
        v = common::Quat::fromEuler(f[0], f[1], f[2]);
    }
    static Json Write(const common::Quat& v) {
        auto e = v.euler();
        return Json::array({e.x, e.y, e.z});
    }
};

// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct Codec<common::Color> {
    static const char* kind() { return "color"; }
    static void Read(const Json& j, common::Color& v, LoadContext&);
    static Json Write(const common::Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};

template <>
struct Codec<LayerMask> {
    static const char* kind() { return "layer mask"; }
    static void Read(const Json& j, LayerMask& v, LoadContext& ctx);
    static Json Write(const LayerMask& v) { return v.value; }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static const char* kind() { return "enum"; }
    static void Read(const Json& j, E& v, LoadContext&) {
        if (!j.is_string()) ThrowType("enum name", j);
        const auto name = j.get<std::string>();
        std::string known;
        for (auto& [value, n] : EnumNames<E>::list()) {
            if (name == n) {
                v = value;
                return;
            }
            known += known.empty() ? "" : ", ";
            known += n;
        }
        throw ContentError("unknown value \"" + name + "\" (expected one of " + known + ")");
    }
    static Json Write(const E& v) {
        for (auto& [value, n] : EnumNames<E>::list())
            if (value == v) return n;
        return static_cast<long long>(v);
    }
};

template <class T>
struct Codec<std::vector<T>> {
    static const char* kind() { return "list"; }
    static void Read(const Json& j, std::vector<T>& v, LoadContext& ctx) {
        if (!j.is_array()) ThrowType("list", j);
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                Codec<T>::Read(j[i], v[i], ctx);
            } catch (const ContentError& e) {
                throw ContentError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
    }
    static Json Write(const std::vector<T>& v) {
        Json out = Json::array();
        for (auto& e : v) out.push_back(Codec<T>::Write(e));
        return out;
    }
};

// References to objects or components of the same file: "#id", "#id/Child/Path", or null.
void ReadRef(const Json& j, LoadContext& ctx, std::function<void(GameObject*, Component*)> bind);
Json WriteRef(const Object* target);

template <class T>
struct Codec<Ref<T>> {
    static const char* kind() { return "reference"; }
    static void Read(const Json& j, Ref<T>& v, LoadContext& ctx) {
        v = {};
        Ref<T>* slot = &v;
        ReadRef(j, ctx, [slot](GameObject* obj, Component* comp) {
            T* target = nullptr;
            if constexpr (std::is_same_v<T, GameObject>) {
                target = obj;
            } else {
                if (comp) target = dynamic_cast<T*>(comp);
                else if (obj) target = obj->GetComponent<T>();
            }
            if (!target) throw ContentError("the referenced object has no component of the field's type");
            *slot = Ref<T>(target);
        });
    }
    static Json Write(const Ref<T>& v) { return WriteRef(v.get()); }
};

template <class T>
struct Codec<AssetRef<T>> {
    static const char* kind() { return AssetTraits<T>::kind; }
    static void Read(const Json& j, AssetRef<T>& v, LoadContext& ctx) {
        if (j.is_null()) {
            v = {};
            return;
        }
        if (!j.is_string()) ThrowType("asset name", j);
        const std::string s = j.get<std::string>();
        const std::string prefix = std::string(AssetTraits<T>::kind) + ":";
        if (s.rfind(prefix, 0) != 0) throw ContentError("expected \"" + prefix + "NAME\", got \"" + s + "\"");
        const std::string name = s.substr(prefix.size());
        auto p = ResolveAsset(ctx.world(), AssetTraits<T>::kind, name);
        if (!p) throw ContentError("unknown " + std::string(AssetTraits<T>::kind) + " \"" + name + "\"");
        v = AssetRef<T>(name, std::static_pointer_cast<T>(p));
    }
    static Json Write(const AssetRef<T>& v) {
        if (!v) return nullptr;
        return std::string(AssetTraits<T>::kind) + ":" + v.name();
    }
};

// ---- the type table ---------------------------------------------------------

using OpArg = std::variant<std::monostate, int, float, bool, std::string>;
enum class ArgKind { None, Int, Float, Bool, String };

struct FieldInfo {
    std::string name;
    std::string kind;
    std::function<void(void* self, const Json&, LoadContext&)> read;
    std::function<Json(const void* self)> write;
};

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(void* self, const OpArg&)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::type_index baseType = typeid(void);
    bool isComponent = false;
    std::function<std::unique_ptr<Component>()> create;  // null for abstract types
    void* (*fromComponent)(Component*) = nullptr;        // Component* -> this type
    void* (*toBase)(void*) = nullptr;                     // this type -> base type
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;

    // Resolved on first use: registration blocks run in no fixed order across files.
    const TypeInfo* base() const;
    bool IsA(const TypeInfo& other) const;
    // Looks up the base chain; `self` (of this type) is adjusted to the owning type.
    const FieldInfo* FindField(std::string_view name, void*& self) const;
    const OpInfo* FindOp(std::string_view name, void*& self) const;
    const FieldInfo* FindField(std::string_view name) const;
    const OpInfo* FindOp(std::string_view name) const;
    // Every field of the chain, base first.
    std::vector<const FieldInfo*> AllFields() const;

private:
    mutable const TypeInfo* base_ = nullptr;
    mutable bool baseResolved_ = false;
};

class TypeRegistry {
public:
    static TypeRegistry& instance();
    void Add(std::unique_ptr<TypeInfo> t);
    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    std::vector<const TypeInfo*> all() const;

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
};

// Reads a field of a component (or of a reflected struct given with its type).
// Throws ContentError for an unknown field or a bad value.
void SetField(Component& c, std::string_view field, const Json& value, LoadContext& ctx);
Json GetField(const Component& c, std::string_view field);  // null when unknown
// Calls a reflected operation by name; false when there is none or the argument kind differs.
bool CallOp(Component& c, std::string_view op, const OpArg& arg = {});
// The one op a UI binding or delayed call can use: resolves name and checks the argument kind.
const OpInfo* FindOp(const Component& c, std::string_view op);

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F, class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& field(const char* name, F C::*member) {
        FieldInfo f;
        f.name = name;
        f.kind = Codec<F>::kind();
        f.read = [member](void* self, const Json& j, LoadContext& ctx) {
            Codec<F>::Read(j, static_cast<T*>(self)->*member, ctx);
        };
        f.write = [member](const void* self) { return Codec<F>::Write(static_cast<const T*>(self)->*member); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A field read and written through accessors (e.g. one with side effects).
    template <class V, class G, class S>
    TypeBuilder& property(const char* name, G getter, S setter) {
        FieldInfo f;
        f.name = name;
        f.kind = Codec<V>::kind();
        f.read = [setter](void* self, const Json& j, LoadContext& ctx) {
            V v{};
            Codec<V>::Read(j, v, ctx);
            std::invoke(setter, *static_cast<T*>(self), v);
        };
        f.write = [getter](const void* self) {
            return Codec<V>::Write(static_cast<V>(std::invoke(getter, *static_cast<const T*>(self))));
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A value the trace and other readers may see but scene files may not set.
    template <class V, class G>
    TypeBuilder& readonly(const char* name, G getter) {
        FieldInfo f;
        f.name = name;
        f.kind = Codec<V>::kind();
        f.read = [n = std::string(name)](void*, const Json&, LoadContext&) {
            throw ContentError("\"" + n + "\" is read-only");
        };
        f.write = [getter](const void* self) {
            return Codec<V>::Write(static_cast<V>(std::invoke(getter, *static_cast<const T*>(self))));
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& op(const char* name, void (C::*fn)()) {
        return add(name, ArgKind::None, [fn](void* s, const OpArg&) { (static_cast<T*>(s)->*fn)(); });
    }
    template <class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& op(const char* name, void (C::*fn)(int)) {
        return add(name, ArgKind::Int, [fn](void* s, const OpArg& a) { (static_cast<T*>(s)->*fn)(std::get<int>(a)); });
    }
    template <class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& op(const char* name, void (C::*fn)(float)) {
        return add(name, ArgKind::Float,
                   [fn](void* s, const OpArg& a) { (static_cast<T*>(s)->*fn)(std::get<float>(a)); });
    }
    template <class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& op(const char* name, void (C::*fn)(bool)) {
        return add(name, ArgKind::Bool, [fn](void* s, const OpArg& a) { (static_cast<T*>(s)->*fn)(std::get<bool>(a)); });
    }
    template <class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& op(const char* name, void (C::*fn)(const std::string&)) {
        return add(name, ArgKind::String,
                   [fn](void* s, const OpArg& a) { (static_cast<T*>(s)->*fn)(std::get<std::string>(a)); });
    }
    template <class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& op(const char* name, void (C::*fn)(std::string)) {
        return add(name, ArgKind::String,
                   [fn](void* s, const OpArg& a) { (static_cast<T*>(s)->*fn)(std::get<std::string>(a)); });
    }

private:
    TypeBuilder& add(const char* name, ArgKind k, std::function<void(void*, const OpArg&)> call) {
        info_.ops.push_back(OpInfo{name, k, std::move(call)});
        return *this;
    }
    TypeInfo& info_;
};

std::string ShortTypeName(std::string_view qualified);

template <class T, class Base>
struct TypeRegistrar {
    TypeRegistrar(const char* qualifiedName, void (*reflect)(TypeBuilder<T>&)) {
        auto info = std::make_unique<TypeInfo>();
        info->name = ShortTypeName(qualifiedName);
        info->type = typeid(T);
        if constexpr (!std::is_void_v<Base>) {
            static_assert(std::is_base_of_v<Base, T>);
            info->baseType = typeid(Base);
            info->toBase = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
        }
        if constexpr (std::is_base_of_v<Component, T>) {
            info->isComponent = true;
            info->fromComponent = [](Component* c) -> void* { return static_cast<T*>(c); };
            if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
                info->create = [] { return std::unique_ptr<Component>(new T()); };
        }
        TypeBuilder<T> b(*info);
        reflect(b);
        TypeRegistry::instance().Add(std::move(info));
    }
};

// Reads a reflected plain struct (a list element such as a sound entry) from a JSON object.
void ReadStruct(const TypeInfo& type, void* self, const Json& j, LoadContext& ctx);
Json WriteStruct(const TypeInfo& type, const void* self);

template <class T>
struct Codec<T, std::enable_if_t<std::is_class_v<T> && !std::is_base_of_v<Component, T> &&
                                 requires { typename T::kinetic_reflected; }>> {
    static const char* kind() { return "object"; }
    static void Read(const Json& j, T& v, LoadContext& ctx) {
        const TypeInfo* t = FindTypeInfo(typeid(T));
        if (!t) throw ContentError("type is not reflected");
        ReadStruct(*t, &v, j, ctx);
    }
    static Json Write(const T& v) {
        const TypeInfo* t = FindTypeInfo(typeid(T));
        return t ? WriteStruct(*t, &v) : Json();
    }
};

#define KINETIC_CAT2(a, b) a##b
#define KINETIC_CAT(a, b) KINETIC_CAT2(a, b)
#define KINETIC_TYPE(Type, Base)                                                                            \
    static void KINETIC_CAT(kinetic_reflect_, __LINE__)(::engine::core::TypeBuilder<Type> & t);             \
    static const ::engine::core::TypeRegistrar<Type, Base> KINETIC_CAT(kinetic_registrar_, __LINE__)(       \
        #Type, &KINETIC_CAT(kinetic_reflect_, __LINE__));                                                   \
    static void KINETIC_CAT(kinetic_reflect_, __LINE__)([[maybe_unused]] ::engine::core::TypeBuilder<Type> & t)

// Marks a plain struct as readable from scene files (put `KINETIC_REFLECTED;` in its body
// and give it a KINETIC_TYPE(Struct, void) block).
#define KINETIC_REFLECTED using kinetic_reflected = void

}  // namespace engine::core
