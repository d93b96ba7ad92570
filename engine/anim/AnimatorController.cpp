/*
 * Reads animator files into AnimatorController objects and registers the "animator" asset kind
 * that loads them. Parse handles parameters, clips, states and transitions in that order, because
 * each later section looks up names from an earlier one and mostly stores them as indices. Every
 * mismatch goes through Fail, which throws a ContentError led by the path of the entry. The
 * registered loader checks the name, tries the world's AnimationSystem for a kept copy, and only
 * then reads the file.
 */
#include <nlohmann/json.hpp>

#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"

namespace engine::anim {

using core::ContentError;
using core::Json;

// Returns the index of the first state with this name, or -1. Parse relies on the -1 both to
// detect duplicates and to report unknown names.
int AnimatorController::FindState(std::string_view state) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) return static_cast<int>(i);
    return -1;
}

namespace {

// Being noreturn, it lets callers go on after a failed check as if the value were valid, with no
// return of their own.
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw ContentError(where + ": " + what); }

float Number(const Json& j, const std::string& where) {
    if (!j.is_number()) Fail(where, "expected a number");
    return j.get<float>();
}

// Entries may come in any order, and those left out keep the defaults of AnimationClip. An unknown
// key is an error, so a misspelt "lenght" is reported instead of silently leaving the length at 1.
AnimationClip ParseClip(const std::string& name, const Json& j) {
    const std::string where = "clips." + name;
    if (!j.is_object()) Fail(where, "expected an object");
    AnimationClip clip;
    clip.name = name;
    for (auto& [key, value] : j.items()) {
        if (key == "length") {
            clip.length = Number(value, where + ".length");
        } else if (key == "loop") {
            if (!value.is_boolean()) Fail(where + ".loop", "expected true or false");
            clip.loop = value.get<bool>();
        } else if (key == "tracks") {
            if (!value.is_object()) Fail(where + ".tracks", "expected an object of bone: keys");
            for (auto& [bone, keys] : value.items()) {
                const std::string at = where + ".tracks." + bone;
                // A track must have at least one key; a bone that should stay still is simply left
                // out.
                if (!keys.is_array() || keys.empty()) Fail(at, "expected a list of [time, [pitch, yaw, roll]]");
                AnimationClip::Track track{bone, {}};
                for (auto& k : keys) {
                    if (!k.is_array() || k.size() != 2 || !k[1].is_array() || k[1].size() != 3)
                        Fail(at, "expected keys as [time, [pitch, yaw, roll]]");
                    track.keys.push_back({Number(k[0], at), common::Quat::fromEuler(Number(k[1][0], at), Number(k[1][1], at),
                                                                                    Number(k[1][2], at))});
                }
                // Sample does a binary search over the keys, so they must be in order. Equal times
                // pass this test: two keys at 1.0 make the rotation jump there instead of
                // blending.
                if (!std::is_sorted(track.keys.begin(), track.keys.end(),
                                    [](const auto& a, const auto& b) { return a.time < b.time; }))
                    Fail(at, "keys must be in time order");
                clip.tracks.push_back(std::move(track));
            }
        } else {
            Fail(where + "." + key, "unknown entry");
        }
    }
    // Checked after the loop so that it covers the final value, whether read or default. Wrap
    // divides by the length for looping clips.
    if (clip.length <= 0) Fail(where + ".length", "must be positive");
    return clip;
}

// The parameter must already be in c, since its declared type decides which operators and values
// are accepted.
AnimatorController::Condition ParseCondition(const AnimatorController& c, const Json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_string() || !j[1].is_string())
        Fail(where, "expected [parameter, \"==\" | \"!=\" | \">\" | \"<\", value]");
    AnimatorController::Condition cond;
    cond.parameter = j[0].get<std::string>();
    const auto param = std::find_if(c.parameters.begin(), c.parameters.end(),
                                    [&](const auto& p) { return p.name == cond.parameter; });
    if (param == c.parameters.end()) Fail(where, "unknown parameter \"" + cond.parameter + "\"");
    const std::string op = j[1].get<std::string>();
    using Op = AnimatorController::Op;
    if (op == "==") cond.op = Op::Equal;
    else if (op == "!=") cond.op = Op::NotEqual;
    else if (op == ">") cond.op = Op::Greater;
    else if (op == "<") cond.op = Op::Less;
    else Fail(where, "unknown comparison \"" + op + "\"");
    if (param->isBool) {
        // Bools are stored as 0 or 1, so an ordering test would run but mean little; it is refused
        // here, as is a number in place of true or false.
        if (!j[2].is_boolean() || cond.op == Op::Greater || cond.op == Op::Less)
            Fail(where, "a bool parameter compares with == or != against true or false");
        // The same 1 and 0 that Animator::SetBool stores, so the exact float comparison in Holds
        // works.
        cond.value = j[2].get<bool>() ? 1.0f : 0.0f;
    } else {
        cond.value = Number(j[2], where);
    }
    return cond;
}

}  // namespace

// Builds the controller in a local object, so a throw at any point leaves the caller with nothing
// half filled.
std::shared_ptr<AnimatorController> AnimatorController::Parse(const Json& doc, std::string name) {
    auto c = std::make_shared<AnimatorController>();
    c->name = std::move(name);
    if (!doc.is_object()) Fail("(top)", "expected an object");
    // Checks the top-level keys before reading any section, so a misspelt section name is not
    // taken for a missing one.
    for (auto& [key, value] : doc.items())
        if (key != "parameters" && key != "clips" && key != "states" && key != "transitions") Fail(key, "unknown entry");
    if (doc.contains("parameters")) {
        if (!doc["parameters"].is_object()) Fail("parameters", "expected an object of name: default");
        for (auto& [pname, value] : doc["parameters"].items()) {
            if (!value.is_boolean() && !value.is_number()) Fail("parameters." + pname, "expected a bool or a number");
            // The JSON type of the default fixes the parameter's type: false declares a bool, 0 a
            // float.
            c->parameters.push_back({pname, value.is_boolean(),
                                     value.is_boolean() ? (value.get<bool>() ? 1.0f : 0.0f) : value.get<float>()});
        }
    }
    if (doc.contains("clips")) {
        if (!doc["clips"].is_object()) Fail("clips", "expected an object of name: clip");
        for (auto& [cname, value] : doc["clips"].items()) c->clips.push_back(ParseClip(cname, value));
    }
    // At least one state is required because an Animator starts at index 0 and indexes the list
    // without a check.
    if (!doc.contains("states") || !doc["states"].is_array() || doc["states"].empty())
        Fail("states", "expected a list of at least one state");
    for (auto& s : doc["states"]) {
        // The number of states stored so far is the index of this one, so the third entry is
        // reported as states[2].
        const std::string where = "states[" + std::to_string(c->states.size()) + "]";
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) Fail(where, "expected {\"name\": ..., \"clip\": ...}");
        State state;
        state.name = s["name"].get<std::string>();
        for (auto& [key, value] : s.items()) {
            if (key == "name") continue;
            if (key == "speed") {
                state.speed = Number(value, where + ".speed");
            } else if (key == "clip") {
                const std::string clip = value.is_string() ? value.get<std::string>() : "";
                const auto it = std::find_if(c->clips.begin(), c->clips.end(), [&](const auto& k) { return k.name == clip; });
                if (it == c->clips.end()) Fail(where + ".clip", "unknown clip " + value.dump());
                // The clip list is complete by now, so the index stays valid.
                state.clip = static_cast<int>(it - c->clips.begin());
            } else {
                Fail(where + "." + key, "unknown entry");
            }
        }
        // Tested before the push, or the state would find itself. Names must be unique because
        // transitions refer to states by name.
        if (c->FindState(state.name) >= 0) Fail(where, "a second state \"" + state.name + "\"");
        c->states.push_back(std::move(state));
    }
    if (doc.contains("transitions")) {
        if (!doc["transitions"].is_array()) Fail("transitions", "expected a list");
        for (auto& t : doc["transitions"]) {
            const std::string where = "transitions[" + std::to_string(c->transitions.size()) + "]";
            if (!t.is_object()) Fail(where, "expected an object");
            Transition tr;
            // Resolves an endpoint to a state index. "Any" is special only for "from", where it
            // gives the -1 that Evaluate reads as any state; for "to" it is looked up like other
            // names.
            auto state = [&](const char* key) {
                if (!t.contains(key) || !t[key].is_string()) Fail(where + "." + key, "expected a state name");
                const std::string n = t[key].get<std::string>();
                if (std::string_view(key) == "from" && n == "Any") return -1;
                const int i = c->FindState(n);
                if (i < 0) Fail(where + "." + key, "unknown state \"" + n + "\"");
                return i;
            };
            tr.from = state("from");
            tr.to = state("to");
            for (auto& [key, value] : t.items()) {
                if (key == "from" || key == "to") continue;
                if (key == "duration") {
                    // A negative duration becomes 0, which Evaluate treats as an immediate cut.
                    // Without the entry the default of 0.1 seconds applies.
                    tr.duration = std::max(0.0f, Number(value, where + ".duration"));
                } else if (key == "when") {
                    if (!value.is_array()) Fail(where + ".when", "expected a list of conditions");
                    for (auto& cond : value) tr.when.push_back(ParseCondition(*c, cond, where + ".when"));
                } else {
                    Fail(where + "." + key, "unknown entry");
                }
            }
            c->transitions.push_back(std::move(tr));
        }
    }
    return c;
}

namespace {
// "animator:NAME" reads content/animators/NAME.json, once per world when the animation
// system is installed.
const bool kAnimatorKind = [] {
    // Registration happens during static initialisation, as the side effect of setting
    // kAnimatorKind.
    core::RegisterAssetKind("animator", [](core::World& world, const std::string& name) -> std::shared_ptr<void> {
        // NAME must be a plain file name: empty names and those with a slash or two dots in a row
        // give null before any path is built.
        if (name.empty() || name.find("..") != std::string::npos || name.find('/') != std::string::npos) return nullptr;
        auto* system = world.Get<AnimationSystem>();
        if (system)
            if (auto cached = system->FindController(name)) return cached;
        const auto file = world.config().contentDir / "animators" / (name + ".json");
        // A missing file gives null, whereas a file with bad content throws.
        if (!std::filesystem::exists(file)) return nullptr;
        std::shared_ptr<AnimatorController> c;
        try {
            c = AnimatorController::Parse(*core::ReadJsonFile(file), name);
        } catch (const ContentError& e) {
            // Adds the file to the entry path, giving for example "animators/Orc.json:
            // clips.Idle.length: must be positive".
            throw ContentError("animators/" + name + ".json: " + e.what());
        }
        // Kept only after a successful parse, so a file that failed is read again on the next
        // request.
        if (system) system->KeepController(c);
        return c;
    });
    return true;
}();
}  // namespace

}  // namespace engine::anim
