#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Reflection.h"

namespace engine::anim {

// A state machine of clips, shared by every animator that uses it: content/animators/NAME.json
// (scene field "controller": "animator:NAME"). The file:
//
//   { "parameters": { "Running": false, "run": 0 },        // bool or float, with defaults
//     "clips": { "Idle": { "length": 2, "loop": true,
//                          "tracks": { "Hips/Spine": [[0, [0, 0, 0]], [1, [4, 0, 0]], [2, [0, 0, 0]]] } } },
//     "states": [ { "name": "Idle", "clip": "Idle", "speed": 1 }, ... ],   // the first is the entry
//     "transitions": [ { "from": "Any", "to": "Run", "duration": 0.2,
//                        "when": [["Running", "==", true], ["run", ">", 0.1]] } ] }
//
// Keys are [time, [pitch, yaw, roll]] (seconds, degrees; the bone's local rotation).
// Conditions compare a parameter with "==", "!=" (bools or floats), ">" or "<" (floats);
// all of a transition's conditions must hold. Transitions are tried in file order; "Any"
// matches every state except the target itself.
struct AnimatorController {
    enum class Op { Equal, NotEqual, Greater, Less };
    struct Condition {
        std::string parameter;
        Op op = Op::Equal;
        float value = 0;  // bools as 0 / 1
    };
    struct Transition {
        int from = -1;  // state index, -1: any
        int to = 0;
        float duration = 0.1f;  // seconds of cross-fade
        std::vector<Condition> when;
    };
    struct State {
        std::string name;
        int clip = -1;  // index into clips, -1: no motion
        float speed = 1;
    };
    struct Parameter {
        std::string name;
        bool isBool = false;
        float defaultValue = 0;
    };

    std::string name;
    std::vector<Parameter> parameters;
    std::vector<AnimationClip> clips;
    std::vector<State> states;
    std::vector<Transition> transitions;

    int FindState(std::string_view state) const;
    // Throws core::ContentError naming the entry at fault.
    static std::shared_ptr<AnimatorController> Parse(const core::Json& doc, std::string name);
};

}  // namespace engine::anim

template <>
struct engine::core::AssetTraits<engine::anim::AnimatorController> {
    static constexpr const char* kind = "animator";
};
