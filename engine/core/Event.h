#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine::core {

// A notification with typed arguments (`Event<>` for none). Handlers may subscribe or
// unsubscribe (themselves or others) while it is being raised; handlers added during a
// raise are called from the next raise on.
template <class... Args>
class Event {
    struct State;  // declared ahead: Subscription names it (clang wants it before use)

public:
    using Handler = std::function<void(Args...)>;
    using Connection = std::uint64_t;

    // Unsubscribes when it goes, if the event still lives. Move-only.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&& o) noexcept : state_(std::move(o.state_)), id_(std::exchange(o.id_, 0)) {}
        Subscription& operator=(Subscription&& o) noexcept {
            if (this != &o) {
                Reset();
                state_ = std::move(o.state_);
                id_ = std::exchange(o.id_, 0);
            }
            return *this;
        }
        ~Subscription() { Reset(); }
        void Reset() {
            if (auto s = state_.lock()) s->Remove(id_);
            state_.reset();
            id_ = 0;
        }
        bool active() const { return id_ != 0 && !state_.expired(); }

    private:
        friend class Event;
        Subscription(std::weak_ptr<typename Event::State> s, Connection id) : state_(std::move(s)), id_(id) {}
        std::weak_ptr<typename Event::State> state_;
        Connection id_ = 0;
    };

    Connection Subscribe(Handler h) {
        state_->handlers.push_back({++state_->next, std::move(h)});
        return state_->next;
    }
    // A subscription that ends with the returned handle (keep it in the subscriber).
    [[nodiscard]] Subscription Listen(Handler h) { return Subscription(state_, Subscribe(std::move(h))); }
    void Unsubscribe(Connection c) { state_->Remove(c); }

    void Raise(Args... args) {
        // Keeps the state alive if a handler removes the event's owner.
        std::shared_ptr<State> s = state_;
        const size_t n = s->handlers.size();
        ++s->raising;
        for (size_t i = 0; i < n && i < s->handlers.size(); ++i)
            if (s->handlers[i].id != 0) {
                auto h = s->handlers[i].fn;
                h(args...);
            }
        if (--s->raising == 0) std::erase_if(s->handlers, [](const Entry& e) { return e.id == 0; });
    }
    size_t count() const {
        size_t n = 0;
        for (auto& e : state_->handlers) n += e.id != 0;
        return n;
    }
    void Clear() {
        for (auto& e : state_->handlers) e.id = 0;
        if (state_->raising == 0) state_->handlers.clear();
    }

private:
    struct Entry {
        Connection id;
        Handler fn;
    };
    struct State {
        std::vector<Entry> handlers;
        Connection next = 0;
        int raising = 0;
        void Remove(Connection c) {
            for (auto& e : handlers)
                if (e.id == c) e.id = 0;
            if (raising == 0) std::erase_if(handlers, [](const Entry& e) { return e.id == 0; });
        }
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace engine::core
