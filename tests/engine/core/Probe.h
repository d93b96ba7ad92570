/*
 * Lets tests observe engine callbacks in two ways. Lifecycle calls such as Awake and OnDestroy
 * append lines to a journal shared by the instances, while the fixed and normal updates bump
 * counters and reach the journal only when logFrames is set. The public fields cover many kinds of
 * value, so the class also serves as a target for reflection and scene loading.
 */
#pragma once
// A behaviour that records what the engine calls on it, for the core tests.
#include <string>
#include <vector>

#include "common/Color.h"
#include "common/Vec3.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Prefab.h"
#include "engine/core/Reflection.h"

namespace coretest {

enum class Mood { Calm, Angry };

class Probe : public engine::core::Behaviour {
public:
    // Shared journal: "label:Callback" lines in call order.
    static std::vector<std::string>& journal();

    std::string label = "probe";
    int count = 0;
    float speed = 1.5f;
    bool flag = false;
    common::Vec3 offset;
    common::Color tint = common::Color::white();
    Mood mood = Mood::Calm;
    std::vector<float> numbers;
    engine::core::LayerMask mask;
    engine::core::Ref<engine::core::GameObject> friendObject;
    engine::core::Ref<Probe> friendProbe;
    engine::core::Prefab shape;
    int fixedCalls = 0, updateCalls = 0, pings = 0;
    std::string lastText;

    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void Start() override { note("Start"); }
    void FixedUpdate() override {
        ++fixedCalls;
        if (logFrames) note("FixedUpdate");
    }
    void Update() override {
        ++updateCalls;
        if (logFrames) note("Update");
    }
    void LateUpdate() override {
        if (logFrames) note("LateUpdate");
    }
    void OnDisable() override { note("OnDisable"); }
    void OnDestroy() override { note("OnDestroy"); }

    void Ping() { ++pings; note("Ping"); }
    void AddCount(int n) { count += n; }
    void SetText(const std::string& s) { lastText = s; }
    bool logFrames = false;

private:
    // Reads label at the moment of the call, so a probe relabelled "x" writes "x:Ping" from then
    // on, while its older lines keep the old label.
    void note(const char* what) { journal().push_back(label + ":" + what); }
};

}  // namespace coretest
