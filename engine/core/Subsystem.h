#pragma once

namespace engine::core {

class World;

// A service that hooks into a world's frame loop (physics, rendering, audio, input).
// The core knows none of them; each registers with World::AddSubsystem.
class Subsystem {
public:
    virtual ~Subsystem() = default;
    // Before anything else in a frame (poll input devices).
    virtual void OnFrameStart(World&) {}
    // Once per fixed step, right after every FixedUpdate: step the simulation and send
    // trigger, then contact callbacks. Time::deltaTime reads the fixed step here.
    virtual void OnFixedStep(World&) {}
    // After Update and its delayed calls, before LateUpdate (animation poses).
    virtual void OnAnimate(World&) {}
    // After LateUpdate, before deferred removals (listener pose, UI layout).
    virtual void OnLateFrame(World&) {}
    // Draw the frame.
    virtual void OnRender(World&) {}
    // After the frame, removals and a pending scene switch (reset per-frame input edges).
    virtual void OnFrameEnd(World&) {}
    // The scene's objects are about to be removed for a scene switch.
    virtual void OnSceneUnloading(World&) {}
    // A scene has been loaded and its objects have run Awake/OnEnable.
    virtual void OnSceneLoaded(World&) {}
};

}  // namespace engine::core
