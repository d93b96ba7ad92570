#pragma once
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace engine::anim {

// An animation state machine's parameter block. Our characters are assembled from
// primitives and animate procedurally, so the state machine itself is the behaviour
// that reads these parameters; the game only sets and reads them by name.
class Animator : public core::Component {
public:
    void SetFloat(std::string_view name, float v) { floats_[std::string(name)] = v; }
    void SetBool(std::string_view name, bool v) { bools_[std::string(name)] = v; }
    void SetInteger(std::string_view name, int v) { ints_[std::string(name)] = v; }
    void SetTrigger(std::string_view name) { bools_[std::string(name)] = true; }
    void ResetTrigger(std::string_view name) { bools_[std::string(name)] = false; }
    // Unset parameters read as 0 / false.
    float GetFloat(std::string_view name) const;
    bool GetBool(std::string_view name) const;
    int GetInteger(std::string_view name) const;

    // The state the machine is in, for behaviours that play it ("Idle", "Run" ...).
    std::string state = "Idle";

private:
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, int, std::less<>> ints_;
};

}  // namespace engine::anim
