#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Subsystem.h"
#include "engine/render/ScreenMetrics.h"

namespace engine::core {
class World;
}

namespace engine::render {

class Window;

struct RendererSettings {
    std::string title = "Kinetic";
    int width = 1280;  // window size in screen points
    int height = 720;
    bool fullscreen = false;
    // No window and no GL context (also when the world is headless): nothing is drawn
    // and nothing is spent, but settings, tracking and the quality level work as with a
    // window.
    bool headless = false;
    int qualityLevel = -1;  // -1: the project's "quality.default" level
    int vSyncCount = 1;
    // An OpenGL ES 3.0 context through EGL instead of desktop OpenGL 3.3 core (always
    // on Android).
    bool gles = false;
    // Dots per inch to size the UI by instead of what the display reports (0: the
    // display's); tests and desktops choose a phone's density with it.
    float dpi = 0;
    // The cut-outs of the screen (pixels from each edge). SDL 2 reports none, so a
    // desktop sets them here and a phone's activity through SetSafeArea.
    SafeAreaInsets safeArea{};
};

// The window or the GL context could not be had; the message says which and why.
struct RendererError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What happened to the window, as the event pump (the input subsystem) reports it.
enum class WindowChange {
    FocusLost,
    FocusGained,
    Minimised,
    Restored,
    Resized,
};

// The one owner of the game's window and its GL context; the renderer draws into it,
// input and the UI read its size and density from here. Headless, there is no window
// but the state below still answers (a 1280x720 screen at 96 dpi, focused).
//
// Install it before the renderer (the renderer installs one itself when there is none).
// Throws RendererError when a window is asked for and there is no display (SDL would
// otherwise pick a driver that draws nowhere), or no OpenGL 3.3 core (ES 3.0) context.
class Display : public core::Subsystem {
public:
    Display(core::World& world, RendererSettings settings = {});
    ~Display() override;
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    bool hasWindow() const { return window_ != nullptr; }
    // Drawable size in pixels (0 x 0 when headless or minimised).
    int width() const;
    int height() const;
    // Window size in screen points.
    int pointWidth() const;
    int pointHeight() const;
    // Drawable pixels per screen point (2 on a display that scales by two).
    float pointScale() const;
    // Physical pixels per inch of the window's display (96 x pointScale when unknown),
    // or the settings' dpi when one is given.
    float dpi() const;
    // Where controls may go: the drawable minus the cut-outs (pixels from each edge).
    SafeAreaInsets safeArea() const { return safeArea_; }
    // The platform's hook: on Android the activity hands in the display cut-out's
    // insets (WindowInsets.getDisplayCutout) whenever they change. Raises resized().
    void SetSafeArea(SafeAreaInsets insets);
    // SDL's id of the window (0 when headless): events name their window by it.
    std::uint32_t windowId() const;

    void SetFullscreen(bool on);
    bool fullscreen() const;
    // Resizes a window that is not fullscreen, in screen points.
    void SetWindowSize(int width, int height);

    // Keyboard focus and visibility; a run pauses while either is gone.
    bool focused() const { return focused_; }
    bool minimised() const { return minimised_; }
    bool inBackground() const { return !focused_ || minimised_ || !surface_; }
    // A window with a current GL context: false while a phone has the game in the
    // background (the context is let go then), and until a new context could be made.
    bool surfaceReady() const;

    // Told by the event pump; headless tests tell it directly.
    void Notify(WindowChange change);
    // Puts the events a phone's platform sends for `what` into the event queue; the
    // event pump hands them to the world at the next frame start. With no window the
    // world is told at once. For tests and the --app-events hook.
    void SendAppEvent(core::AppLifecycle what);
    // Raised once when the game goes into the background (focus lost, minimised or a
    // phone's app lifecycle) and once when it is back; read inBackground() in the handler.
    core::Event<>& backgroundChanged() { return backgroundChanged_; }
    // Raised after a resize, a fullscreen switch or a return from the background.
    core::Event<>& resized() { return resized_; }

    // For the renderer: the window it draws into (null when headless).
    Window* window() const { return window_.get(); }

    // In the background the context goes (after the subsystems that draw have released
    // their GL objects); on return a new one is made, and tried again each frame while
    // the driver refuses.
    void OnAppLifecycle(core::World& world, core::AppLifecycle what) override;
    void OnFrameStart(core::World& world) override;

private:
    void RemakeContext(core::World& world);

    core::World& world_;
    std::unique_ptr<Window> window_;
    float dpiOverride_ = 0;
    SafeAreaInsets safeArea_;
    bool contextWanted_ = false;  // back from the background, still without a context
    bool contextFailureLogged_ = false;
    bool focused_ = true;
    bool minimised_ = false;
    bool surface_ = true;
    core::Event<> backgroundChanged_;
    core::Event<> resized_;
};

}  // namespace engine::render
