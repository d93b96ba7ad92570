#pragma once
#include <memory>

namespace engine::core {

class Object;

// Shared by an object and every handle to it; cleared when the object is removed.
// `forward` names an object of the same type that took a removed one's place (a
// duplicate that gave way to the copy already running): handles to the removed one
// then reach that one.
struct LifeToken {
    Object* target = nullptr;
    const void* address = nullptr;  // where the object was (never read through)
    std::shared_ptr<LifeToken> forward;
};

// Base of GameObject and Component: owns the life token that handles check.
class Object {
public:
    Object() : life_(std::make_shared<LifeToken>(LifeToken{this, this, nullptr})) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life_->target = nullptr; }

    const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }

private:
    std::shared_ptr<LifeToken> life_;
};

// A handle that reads empty once its target has been removed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) life_ = static_cast<const Object*>(target)->lifeToken();
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const {
        if (!life_) return nullptr;
        if (life_->target) return ptr_;
        return life_->forward ? Forwarded() : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    // Forwarding joins objects of one dynamic type, so `T` sits at the same offset in
    // the stand-in as it did in the removed object.
    T* Forwarded() const {
        const auto offset = reinterpret_cast<const char*>(ptr_) - static_cast<const char*>(life_->address);
        for (const LifeToken* t = life_->forward.get(); t; t = t->forward.get())
            if (t->target)
                return reinterpret_cast<T*>(const_cast<char*>(static_cast<const char*>(t->address)) + offset);
        return nullptr;
    }

    std::shared_ptr<LifeToken> life_;
    T* ptr_ = nullptr;
};

}  // namespace engine::core
