#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace engine::core {

// A notification whose handlers receive `Args` (none for the game's static events).
// Handlers may subscribe or unsubscribe (themselves or others) while it is being
// raised; those added during a raise are called from the next one on.
template <class... Args>
class EventOf {
public:
    using Handler = std::function<void(Args...)>;
    using Connection = std::uint64_t;

    Connection Subscribe(Handler h) {
        handlers_.push_back({++next_, std::move(h)});
        return next_;
    }
    void Unsubscribe(Connection c) {
        for (auto& e : handlers_)
            if (e.id == c) e.id = 0;
    }
    void Raise(Args... args) {
        // Index loop: handlers appended during the raise are not called this time.
        const size_t n = handlers_.size();
        for (size_t i = 0; i < n && i < handlers_.size(); ++i)
            if (handlers_[i].id != 0) {
                auto h = handlers_[i].fn;
                h(args...);
            }
        std::erase_if(handlers_, [](const Entry& e) { return e.id == 0; });
    }
    size_t count() const {
        size_t n = 0;
        for (auto& e : handlers_) n += e.id != 0;
        return n;
    }
    void Clear() { handlers_.clear(); }

private:
    struct Entry {
        Connection id;
        Handler fn;
    };
    std::vector<Entry> handlers_;
    Connection next_ = 0;
};

// A notification without arguments.
using Event = EventOf<>;

}  // namespace engine::core
