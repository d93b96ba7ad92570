/*
 * Turns C++ members into named, type-erased JSON readers and writers. A registration block runs
 * during static initialisation: its registrar creates a TypeInfo, hands it to the block through a
 * TypeBuilder, and gives the filled result to the TypeRegistry. Each field stores closures that
 * cast an untyped object pointer back to the class and call the Codec chosen at compile time from
 * the member's type. Codecs report bad input by throwing ContentError, and list codecs add the
 * index of the failing element on the way out.
 */
#pragma once
// Field codecs and registration blocks: how each field type reads from and writes to
// JSON. Only source files include this header (a registration block sits in the .cpp
// next to its class), so the JSON library stays out of the public headers.
//
//   KINETIC_TYPE(PlayerMovement, engine::core::Behaviour) {
//       t.field("moveSpeed", &PlayerMovement::moveSpeed);
//       t.op("ResetJump", &PlayerMovement::ResetJump);
//   }
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/Color.h"
#include "common/Quat.h"
#include "common/Vec2.h"
#include "common/Vec3.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Reflection.h"

namespace engine::core {

// ---- codecs -----------------------------------------------------------------

// Enum names: KINETIC_ENUM(ForceMode, {ForceMode::Force, "Force"}, ...).
template <class E>
struct EnumNames;

// Use it at global scope, before a codec of the enum is instantiated, since it specialises a
// template by its qualified name. Order matters when two names share a value: both can be read,
// but Write gives the first one listed.
#define KINETIC_ENUM(E, ...)                                                                 \
    template <>                                                                              \
    struct engine::core::EnumNames<E> {                                                      \
        static const std::vector<std::pair<E, const char*>>& list() {                        \
            static const std::vector<std::pair<E, const char*>> v = {__VA_ARGS__};           \
            return v;                                                                        \
        }                                                                                    \
    };

// Left undefined, so registering a field of an unsupported type fails to compile. The second
// parameter lets specialisations select whole families of types by a trait. A codec supplies
// kind(), Read and Write.
template <class T, class Enable = void>
struct Codec;

std::string JsonKind(const Json& j);
// Throws ContentError: "expected EXPECTED, got KIND VALUE".
[[noreturn]] void ThrowType(const char* expected, const Json& got);
// Throws ContentError: "VALUE is out of range (LO..HI)".
[[noreturn]] void ThrowRange(const Json& got, double lo, double hi);

template <>
struct Codec<bool> {
    static const char* kind() { return "bool"; }
    static void Read(const Json& j, bool& v, LoadContext&) {
        // Strict: 0, 1 and "true" are refused. The check comes before the assignment, so the field
        // keeps its value when this throws.
        if (!j.is_boolean()) ThrowType("bool", j);
        v = j.get<bool>();
    }
    static Json Write(const bool& v) { return v; }
};

// Every number a content file gives goes through here: the JSON value must be a number
// of the right kind and fit the field's type (no wrapping integers, no infinite floats).
// Throws ContentError naming the value and the range it missed.
template <class T>
T ReadNumber(const Json& j) {
    if constexpr (std::is_integral_v<T>) {
        // The test looks at how the JSON number is stored, not at its value, so 3.0 is refused for
        // an integer field.
        if (!j.is_number_integer()) ThrowType("a whole number", j);
        using L = std::numeric_limits<T>;
        bool fits;
        // Values stored as unsigned are compared as unsigned, because one above the int64 maximum
        // would turn negative in the other branch. For an 8-bit unsigned field, 300 <= 255 fails
        // and the range error follows.
        if (j.is_number_unsigned()) {
            fits = j.get<std::uint64_t>() <= static_cast<std::uint64_t>(L::max());
        } else {
            const std::int64_t s = j.get<std::int64_t>();
            // Split by sign so that signed and unsigned values are never compared directly.
            // Reading -1 into an unsigned field tests -1 >= 0 and is refused instead of wrapping
            // to the maximum.
            fits = s < 0 ? s >= static_cast<std::int64_t>(L::min())
                         : static_cast<std::uint64_t>(s) <= static_cast<std::uint64_t>(L::max());
        }
        if (!fits) ThrowRange(j, static_cast<double>(L::min()), static_cast<double>(L::max()));
        return j.get<T>();
    } else {
        if (!j.is_number()) ThrowType("a number", j);
        const double d = j.get<double>();
        // Checked as a double before the cast, because converting a value beyond the target's
        // range is undefined. For a float field, 1e39 exceeds the maximum of about 3.4e38 and is
        // refused.
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
            ThrowRange(j, -static_cast<double>(std::numeric_limits<T>::max()), static_cast<double>(std::numeric_limits<T>::max()));
        return static_cast<T>(d);
    }
}

// The same with a range of sane values (both ends included).
template <class T>
T ReadNumber(const Json& j, T lo, T hi) {
    // Anything but a number skips the range test and gets its type error from the plain ReadNumber
    // below. With an integer T and the range 1..10, 2.5 passes this test but is then refused as
    // not whole.
    if (j.is_number()) {
        const double d = j.get<double>();
        // Written as a negated "inside" test so that NaN, which fails every comparison, is refused
        // too.
        if (!(d >= static_cast<double>(lo) && d <= static_cast<double>(hi)))
            ThrowRange(j, static_cast<double>(lo), static_cast<double>(hi));
    }
    const T v = ReadNumber<T>(j);
    // The float conversion can round onto a bound's far side.
    return v < lo ? lo : v > hi ? hi : v;
}

// Covers the integer types of every width and sign. bool counts as integral in C++ and is
// excluded, leaving it to its own codec.
template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static const char* kind() { return "int"; }
    static void Read(const Json& j, T& v, LoadContext&) { v = ReadNumber<T>(j); }
    static Json Write(const T& v) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static const char* kind() { return "float"; }
    static void Read(const Json& j, T& v, LoadContext&) { v = ReadNumber<T>(j); }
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

// The callers below pass equal counts to ask for a fixed size, with a buffer of maxCount floats.
void ReadFloats(const Json& j, float* out, size_t minCount, size_t maxCount, const char* what);

template <>
struct Codec<common::Vec3> {
    static const char* kind() { return "vector3"; }
    static void Read(const Json& j, common::Vec3& v, LoadContext&) {
        // Read into a local array first, so a list that is refused leaves the vector as it was.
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
    // The angles are computed from the quaternion, not remembered from the file, so another triple
    // for the same rotation can come back: a yaw of 370 turns the object just as 10 does.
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
    // Written as four numbers with alpha, even when the colour was read from a hex string or from
    // three numbers.
    static Json Write(const common::Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};

// "prefab:Name" in a scene file.
template <>
struct Codec<Prefab> {
    static const char* kind() { return "prefab"; }
    static void Read(const Json& j, Prefab& v, LoadContext& ctx);
    // An empty prefab is written as null, not as a bare "prefab:".
    static Json Write(const Prefab& v) { return v ? Json("prefab:" + v.name()) : Json(); }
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
    // Names must match exactly, including case. The loop gathers the names it passes, so when none
    // matches the error can list them all, such as "expected one of A, B" for an enum with the
    // names A and B.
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
        // A value with no listed name is written as its number, so Write does not fail on it.
        return static_cast<long long>(v);
    }
};

template <class T>
struct Codec<std::vector<T>> {
    static const char* kind() { return "list"; }
    // Replaces the old contents instead of appending. If an element throws, the ones before it
    // have been read and the rest stay default-constructed.
    static void Read(const Json& j, std::vector<T>& v, LoadContext& ctx) {
        if (!j.is_array()) ThrowType("list", j);
        v.clear();
        // Sized once before any element is read, so that elements do not move during the loop. The
        // Ref codec below hands out the address of its element, which a push_back that reallocates
        // would leave dangling.
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                Codec<T>::Read(j[i], v[i], ctx);
            } catch (const ContentError& e) {
                // Each level of nesting adds its own zero-based index in front: a bad value at
                // position 1 of the list at position 2 is reported as "[2]: [1]: ...".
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
        // Cleared first, so an old target does not survive and the reference stays empty until the
        // callback fills it.
        v = {};
        // The callback writes through this address, so the reference must still be at the same
        // place when ReadRef calls it.
        Ref<T>* slot = &v;
        ReadRef(j, ctx, [slot](GameObject* obj, Component* comp) {
            T* target = nullptr;
            if constexpr (std::is_same_v<T, GameObject>) {
                target = obj;
            } else {
                // A named component must itself be a T; its object is not searched for another
                // one. Only when the reference names just an object is a T looked up on it.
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
        // Null is a valid value that empties the reference, whereas a name that cannot be resolved
        // is an error.
        if (j.is_null()) {
            v = {};
            return;
        }
        if (!j.is_string()) ThrowType("asset name", j);
        const std::string s = j.get<std::string>();
        const std::string prefix = std::string(AssetTraits<T>::kind) + ":";
        // Searching backwards from position 0 makes this a "starts with" test. With the kind
        // "sound", "sound:jump" passes and leaves the name "jump", while a plain "jump" is
        // refused.
        if (s.rfind(prefix, 0) != 0) throw ContentError("expected \"" + prefix + "NAME\", got \"" + s + "\"");
        const std::string name = s.substr(prefix.size());
        auto p = ResolveAsset(ctx.world(), AssetTraits<T>::kind, name);
        if (!p) throw ContentError("unknown " + std::string(AssetTraits<T>::kind) + " \"" + name + "\"");
        // The cast is unchecked: it relies on ResolveAsset returning a T for the kind that
        // AssetTraits<T> names. The name is stored with the pointer because Write builds its text
        // from it.
        v = AssetRef<T>(name, std::static_pointer_cast<T>(p));
    }
    static Json Write(const AssetRef<T>& v) {
        if (!v) return nullptr;
        return std::string(AssetTraits<T>::kind) + ":" + v.name();
    }
};

// ---- registration ------------------------------------------------------------

template <class T>
class TypeBuilder {
public:
    // Only borrows the TypeInfo, which the registrar owns while the block runs. The registration
    // methods return the builder, so calls can be chained.
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // C may be a base of T, which lets a class register members it inherits.
    template <class F, class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& field(const char* name, F C::*member) {
        FieldInfo f;
        f.name = name;
        f.kind = Codec<F>::kind();
        // `self` must be the address of the T itself. A void pointer carries no type, so one that
        // points at a base placed elsewhere in the object would not be adjusted by this cast.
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
            // Decoded into a temporary first: the setter runs only after the whole value was
            // accepted, so bad input causes no side effects. V must be default-constructible.
            V v{};
            Codec<V>::Read(j, v, ctx);
            std::invoke(setter, *static_cast<T*>(self), v);
        };
        f.write = [getter](const void* self) {
            // The cast to V lets a getter return a reference or another convertible type.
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
        // The closure keeps its own copy of the name for the message and refuses whatever the
        // value is.
        f.read = [n = std::string(name)](void*, const Json&, LoadContext&) {
            throw ContentError("\"" + n + "\" is read-only");
        };
        f.write = [getter](const void* self) {
            return Codec<V>::Write(static_cast<V>(std::invoke(getter, *static_cast<const T*>(self))));
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // The overloads of op pick the ArgKind from the method's parameter, so the recorded kind and
    // the call cannot disagree. They take non-const methods that return void; a method that is
    // itself overloaded needs a cast to choose one.
    template <class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& op(const char* name, void (C::*fn)()) {
        return add(name, ArgKind::None, [fn](void* s, const OpArg&) { (static_cast<T*>(s)->*fn)(); });
    }
    template <class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& op(const char* name, void (C::*fn)(int)) {
        // std::get throws if the argument holds another type, so a caller has to build the OpArg
        // according to the recorded kind. An int is not converted for a float operation, or the
        // other way round.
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
    // Needed beside the const reference version because the two method pointer types do not
    // convert to each other. Both are recorded as ArgKind::String.
    template <class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& op(const char* name, void (C::*fn)(std::string)) {
        return add(name, ArgKind::String,
                   [fn](void* s, const OpArg& a) { (static_cast<T*>(s)->*fn)(std::get<std::string>(a)); });
    }

private:
    // Appends without looking for an earlier operation of the same name.
    TypeBuilder& add(const char* name, ArgKind k, std::function<void(void*, const OpArg&)> call) {
        info_.ops.push_back(OpInfo{name, k, std::move(call)});
        return *this;
    }
    TypeInfo& info_;
};

template <class T, class Base>
struct TypeRegistrar {
    // Runs as the constructor of a static object, before main for a program's own files. The order
    // between source files is unspecified, so a registration block must not count on other types
    // being registered already.
    TypeRegistrar(const char* qualifiedName, void (*reflect)(TypeBuilder<T>&)) {
        auto info = std::make_unique<TypeInfo>();
        info->name = ShortTypeName(qualifiedName);
        info->type = typeid(T);
        if constexpr (!std::is_void_v<Base>) {
            static_assert(std::is_base_of_v<Base, T>);
            // Names the base by type only, which works even when the base's own registrar has not
            // run yet.
            info->baseType = typeid(Base);
            // The step through T* lets the compiler apply the offset of Base inside T, which the
            // untyped pointer alone could not give.
            info->toBase = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
        }
        if constexpr (std::is_base_of_v<Component, T>) {
            info->isComponent = true;
            // An unchecked downcast, valid only for a component that really is a T.
            info->fromComponent = [](Component* c) -> void* { return static_cast<T*>(c); };
            // An abstract class, or one without a public default constructor, is still registered
            // but gets no factory.
            if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
                info->create = [] { return std::unique_ptr<Component>(new T()); };
        }
        TypeBuilder<T> b(*info);
        reflect(b);
        // Added last, once the block has filled in the fields and operations; ownership passes to
        // the registry here.
        TypeRegistry::instance().Add(std::move(info));
    }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_class_v<T> && !std::is_base_of_v<Component, T> &&
                                 requires { typename T::kinetic_reflected; }>> {
    static const char* kind() { return "object"; }
    static void Read(const Json& j, T& v, LoadContext& ctx) {
        // Looked up on each call rather than stored, so the order of static initialisation does
        // not matter. For a type that is not registered, Read throws while Write gives null.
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
// Declares the reflect function, defines the registrar that calls it, then opens the function's
// definition, so the braces after the macro become its body and `t` is the builder. The line
// number keeps several blocks in one file apart, so each needs its own line. Pass void as Base for
// a type without a reflected base.
#define KINETIC_TYPE(Type, Base)                                                                            \
    static void KINETIC_CAT(kinetic_reflect_, __LINE__)(::engine::core::TypeBuilder<Type> & t);             \
    static const ::engine::core::TypeRegistrar<Type, Base> KINETIC_CAT(kinetic_registrar_, __LINE__)(       \
        #Type, &KINETIC_CAT(kinetic_reflect_, __LINE__));                                                   \
    static void KINETIC_CAT(kinetic_reflect_, __LINE__)([[maybe_unused]] ::engine::core::TypeBuilder<Type> & t)

}  // namespace engine::core
