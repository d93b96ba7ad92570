#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine::core {

// Awaitables for routines. Waits count scaled game time and stop while the time scale is 0.
struct WaitForSeconds {
    float seconds;
};
struct NextFrame {};
struct WaitForFixedStep {};
// Resumes on the first frame whose delayed phase finds the predicate true.
struct WaitUntil {
    std::function<bool()> done;
};

// A resumable routine: a C++20 coroutine started on a behaviour with StartCoroutine.
// Write member functions returning Routine and co_await the waits above, another
// Routine (runs it to its end first), or a background scene load.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class Wait { None, Seconds, Frame, Fixed, Until, Child };

    struct promise_type {
        Wait wait = Wait::None;
        float seconds = 0;
        std::function<bool()> until;
        std::unique_ptr<Routine> child;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        std::suspend_always await_transform(WaitForSeconds w) {
            wait = Wait::Seconds;
            seconds = w.seconds;
            return {};
        }
        std::suspend_always await_transform(NextFrame) {
            wait = Wait::Frame;
            return {};
        }
        std::suspend_always await_transform(WaitForFixedStep) {
            wait = Wait::Fixed;
            return {};
        }
        std::suspend_always await_transform(WaitUntil w) {
            wait = Wait::Until;
            until = std::move(w.done);
            return {};
        }
        std::suspend_always await_transform(Routine&& r) {
            wait = Wait::Child;
            child = std::make_unique<Routine>(std::move(r));
            return {};
        }
        // Anything that can say when it is done (a background load) is awaited by polling.
        template <class T>
            requires requires(const T& t) { { t.isDone() } -> std::convertible_to<bool>; }
        std::suspend_always await_transform(std::shared_ptr<T> op) {
            wait = Wait::Until;
            until = [op] { return op->isDone(); };
            return {};
        }
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    promise_type& promise() const { return h_.promise(); }
    void resume() { h_.resume(); }

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

using RoutineId = std::uint64_t;

}  // namespace engine::core
