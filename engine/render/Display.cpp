/*
 * Owns the window and tracks whether the game is in the foreground, answering with fixed values
 * when there is no window. Window changes arrive through Notify and app lifecycle changes through
 * OnAppLifecycle; both update the flags behind inBackground() and raise an event when the result
 * flips. Going to the background releases the GL context, and returning asks for a new one, which
 * OnFrameStart keeps retrying until it succeeds.
 */
#include "engine/render/Display.h"

#include "engine/core/World.h"
#include "engine/render/WindowPrivate.h"

namespace engine::render {

namespace {
// Reported in points only; width() and height() give 0 without a window.
constexpr int kHeadlessWidth = 1280, kHeadlessHeight = 720;
}

Display::Display(core::World& world, RendererSettings settings)
    : world_(world), dpiOverride_(settings.dpi), safeArea_(settings.safeArea) {
    // Either switch is enough to go without a window; the dpi override and safe area are already
    // stored by then.
    if (settings.headless || world.config().headless) return;
    window_ = std::make_unique<Window>(settings);
}

Display::~Display() = default;

int Display::width() const {
    if (!window_) return 0;
    int w = 0, h = 0;
    window_->DrawableSize(w, h);
    return w;
}

int Display::height() const {
    if (!window_) return 0;
    int w = 0, h = 0;
    window_->DrawableSize(w, h);
    return h;
}

int Display::pointWidth() const { return window_ ? window_->PointSize().first : kHeadlessWidth; }
int Display::pointHeight() const { return window_ ? window_->PointSize().second : kHeadlessHeight; }
float Display::pointScale() const { return window_ ? window_->dpiScale() : 1.0f; }
float Display::dpi() const {
    if (dpiOverride_ > 0) return dpiOverride_;
    return window_ ? window_->displayDpi() : 96.0f;
}

void Display::SetSafeArea(SafeAreaInsets insets) {
    // Equal insets raise nothing, so a platform may report them repeatedly without causing new
    // layouts.
    if (insets == safeArea_) return;
    safeArea_ = insets;
    resized_.Raise();
}
std::uint32_t Display::windowId() const { return window_ ? window_->id() : 0; }

void Display::SetFullscreen(bool on) {
    if (!window_ || window_->fullscreen() == on) return;
    window_->SetFullscreen(on);
    resized_.Raise();
}

bool Display::fullscreen() const { return window_ && window_->fullscreen(); }

void Display::SetWindowSize(int width, int height) {
    if (window_) window_->SetSize(width, height);
}

void Display::Notify(WindowChange change) {
    // Taken before the flags change so that only a real transition raises the event: focus lost
    // and then minimised raises it once, at the first.
    const bool wasBackground = inBackground();
    switch (change) {
        case WindowChange::FocusLost: focused_ = false; break;
        case WindowChange::FocusGained: focused_ = true; break;
        case WindowChange::Minimised: minimised_ = true; break;
        case WindowChange::Restored: minimised_ = false; break;
        case WindowChange::Resized: break;
    }
    if (change == WindowChange::Resized) resized_.Raise();
    if (inBackground() != wasBackground) backgroundChanged_.Raise();
}

bool Display::surfaceReady() const { return surface_ && window_ && window_->hasContext(); }

void Display::SendAppEvent(core::AppLifecycle what) {
    // With a window the event goes through the queue and reaches the world later, not during this
    // call.
    if (window_) Window::PushAppEvent(what);
    else world_.NotifyAppLifecycle(what);
}

void Display::OnAppLifecycle(core::World& world, core::AppLifecycle what) {
    // Must come first: the assignment to surface_ below treats anything but EnterForeground as
    // going to the background.
    if (what == core::AppLifecycle::LowMemory) return;
    const bool wasBackground = inBackground();
    surface_ = what == core::AppLifecycle::EnterForeground;
    if (window_ && !surface_) {
        // Cancels a pending retry, or OnFrameStart would make a context while the game is in the
        // background.
        contextWanted_ = false;
        window_->ReleaseContext();
        world.log().Line("display: GL context released in the background");
    }
    if (window_ && surface_) {
        // Set before the attempt, so a failure leaves the request standing for the next frame.
        contextWanted_ = true;
        RemakeContext(world);
    }
    // Raised even when the context could not be made yet, so handlers that need GL should check
    // surfaceReady().
    if (surface_) resized_.Raise();
    if (inBackground() != wasBackground) backgroundChanged_.Raise();
}

void Display::OnFrameStart(core::World& world) {
    // contextWanted_ is set only where a window exists, which is why RemakeContext can use window_
    // unchecked.
    if (contextWanted_) RemakeContext(world);
}

void Display::RemakeContext(core::World& world) {
    if (const std::string why = window_->MakeContext(); !why.empty()) {
        // Logged once per run of failures, not once per frame; success clears the flag so that a
        // later failure is reported again.
        if (!contextFailureLogged_) world.log().Line("display: " + why + "; trying again each frame");
        contextFailureLogged_ = true;
        return;
    }
    contextWanted_ = false;
    contextFailureLogged_ = false;
    world.log().Line("display: new GL context");
}

}  // namespace engine::render
