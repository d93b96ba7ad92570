#include "engine/render/Display.h"

#include "engine/core/World.h"
#include "engine/render/WindowPrivate.h"

namespace engine::render {

namespace {
constexpr int kHeadlessWidth = 1280, kHeadlessHeight = 720;
}

Display::Display(core::World& world, RendererSettings settings)
    : dpiOverride_(settings.dpi), safeArea_(settings.safeArea) {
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
    const bool wasBackground = inBackground();
    switch (change) {
        case WindowChange::FocusLost: focused_ = false; break;
        case WindowChange::FocusGained: focused_ = true; break;
        case WindowChange::Minimised: minimised_ = true; break;
        case WindowChange::Restored: minimised_ = false; break;
        case WindowChange::SurfaceLost: surface_ = false; break;
        case WindowChange::SurfaceRestored: surface_ = true; break;
        case WindowChange::Resized: break;
    }
    if (change == WindowChange::Resized || change == WindowChange::SurfaceRestored) resized_.Raise();
    if (inBackground() != wasBackground) backgroundChanged_.Raise();
}

}  // namespace engine::render
