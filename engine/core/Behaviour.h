#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Collision.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine::core {

struct Time;

// A component with an enabled flag and the per-frame callbacks. Game behaviours
// derive from it. A behaviour runs while it is enabled and its object is active
// in the hierarchy; Start runs once before its first Update or FixedUpdate.
class Behaviour : public Component {
public:
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    // Contact callbacks go to behaviours of the collider's object and of its body's object,
    // also when the behaviour is disabled.
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(physics::Collider&) {}
    virtual void OnTriggerExit(physics::Collider&) {}

    // Delayed calls of this behaviour's reflected parameterless operations, in scaled time.
    void Invoke(std::string_view op, float delaySeconds);
    void InvokeRepeating(std::string_view op, float delaySeconds, float periodSeconds);
    void CancelInvoke(std::string_view op);
    void CancelInvoke();
    bool IsInvoking(std::string_view op) const;
    bool IsInvoking() const;

    // Starts a routine; it runs at once up to its first wait. It ends with the
    // behaviour, or when the behaviour's object is deactivated.
    RoutineId StartCoroutine(Routine r);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    // Shortcuts into the world.
    const Time& time() const;
    void Log(std::string_view line) const;

    bool started() const { return started_; }

private:
    friend class World;
    bool started_ = false;
    size_t loopIndex_ = 0;  // slot in the world's behaviour list
};

}  // namespace engine::core
