#pragma once

namespace engine::core {

class World;

// What a phone's platform says about the app while it runs (a desktop never says any of
// it: minimising a window is not going into the background).
enum class AppLifecycle {
    EnterBackground,  // out of sight: pause, fall silent, let go of the GL context
    EnterForeground,  // back: the display makes a new GL context; everything GL is rebuilt
    LowMemory,        // the system is short of memory: drop what can be rebuilt on demand
};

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
    // Right after every LateUpdate, before the delayed calls due then (animators tell
    // their bones' components of the final pose).
    virtual void OnPoseDone(World&) {}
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
    // The app's lifecycle (World::NotifyAppLifecycle). Going into the background the
    // subsystems hear it in reverse order of installation, so that those drawing with the
    // display's GL context release their objects before the display lets the context go;
    // the other notices come in installation order, the display first.
    virtual void OnAppLifecycle(World&, AppLifecycle) {}
};

}  // namespace engine::core
