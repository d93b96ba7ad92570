#pragma once
// The type table: each reflected type's fields and operations, found by name. The
// scene loader, delayed calls, UI bindings and the trace all go through it.
//
// Registration blocks (KINETIC_TYPE, KINETIC_ENUM) and the field codecs live in
// engine/core/FieldCodecs.h, which only source files include: this header names the
// JSON value type but does not pull the JSON library into its includers.
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/LayerMask.h"

namespace engine::core {

using Json = nlohmann::json;
class GameObject;
class World;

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

// ---- assets -----------------------------------------------------------------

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

// Reads a reflected plain struct (a list element such as a sound entry) from a JSON object.
void ReadStruct(const TypeInfo& type, void* self, const Json& j, LoadContext& ctx);
Json WriteStruct(const TypeInfo& type, const void* self);

std::string ShortTypeName(std::string_view qualified);

// Marks a plain struct as readable from scene files (put `KINETIC_REFLECTED;` in its body
// and give it a KINETIC_TYPE(Struct, void) block).
#define KINETIC_REFLECTED using kinetic_reflected = void

}  // namespace engine::core
