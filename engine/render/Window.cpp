#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "engine/render/WindowPrivate.h"

namespace engine::render {

namespace {
std::string SdlError() {
    const char* e = SDL_GetError();
    return e && *e ? e : "no reason given";
}

// SDL falls back to drivers that draw nowhere when no display can be reached; the game
// would then run unseen, rendering in software on several cores. Only a run that asks
// for such a driver by name (SDL_VIDEODRIVER) gets one.
bool Invisible(const char* driver) {
    if (!driver) return true;
    const std::string d = driver;
    if (d != "offscreen" && d != "dummy") return false;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return !asked || d != asked;
}

constexpr const char* kNoDisplay = "no display: run with --headless, or set DISPLAY";

// Opens SDL's video on a driver that shows something.
void OpenVideo() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw RendererError(std::string(kNoDisplay) + " (" + SdlError() + ")");
    if (Invisible(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw RendererError(kNoDisplay);
    }
}

// SDL keeps these process-wide; they are set again before each context is made.
void ContextAttributes(bool gles) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

}  // namespace

Window::Window(const RendererSettings& s) {
    OpenVideo();
    // Phones hold the game sideways; desktops ignore this.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
#ifdef __ANDROID__
    gles_ = true;
#else
    gles_ = s.gles;
#endif
    // ES through EGL, as on a phone (X11 would otherwise make it through GLX).
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, gles_ ? "1" : "0");
    ContextAttributes(gles_);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width, s.height,
                               flags);
    if (!window_) {
        const std::string why = SdlError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw RendererError("cannot create a " + std::to_string(s.width) + "x" + std::to_string(s.height) +
                            " OpenGL window: " + why);
    }
    if (std::string why = MakeContext(); !why.empty()) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw RendererError(why);
    }
    SetSwapInterval(s.vSyncCount);
}

std::string Window::MakeContext() {
    ContextAttributes(gles_);
    context_ = SDL_GL_CreateContext(window_);
    const char* wanted = gles_ ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
    if (!context_ || epoxy_is_desktop_gl() == gles_ || epoxy_gl_version() < (gles_ ? 30 : 33)) {
        const std::string why = context_ ? std::string("the driver offers ") + (epoxy_is_desktop_gl() ? "OpenGL " : "OpenGL ES ") +
                                               std::to_string(epoxy_gl_version() / 10) + "." +
                                               std::to_string(epoxy_gl_version() % 10)
                                         : SdlError();
        ReleaseContext();
        return std::string("cannot get an ") + wanted + " context: " + why;
    }
    // The interval belongs to the context on some drivers: a new one gets the old choice.
    SDL_GL_SetSwapInterval(swapInterval_);
    return {};
}

void Window::ReleaseContext() {
    if (!context_) return;
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
}

Window::~Window() {
    ReleaseContext();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::DrawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window_, &w, &h); }

std::pair<int, int> Window::PointSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

void Window::SetSize(int w, int h) {
    if (!fullscreen()) SDL_SetWindowSize(window_, w, h);
}

float Window::dpiScale() const {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GL_GetDrawableSize(window_, &pw, &ph);
    return w > 0 ? static_cast<float>(pw) / static_cast<float>(w) : 1.0f;
}

float Window::displayDpi() const {
    float ddpi = 0;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) return ddpi;
    return 96.0f * dpiScale();
}

void Window::SetFullscreen(bool on) { SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0); }

bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void Window::SetSwapInterval(int interval) {
    // Not every driver lets the interval be chosen (Xvfb); the frame loop paces itself then.
    swapInterval_ = interval > 0 ? 1 : 0;
    if (context_) SDL_GL_SetSwapInterval(swapInterval_);
}

void Window::PushAppEvent(core::AppLifecycle what) {
    // The events a phone sends, in the order it sends them.
    std::vector<Uint32> types;
    switch (what) {
        case core::AppLifecycle::EnterBackground: types = {SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERBACKGROUND}; break;
        case core::AppLifecycle::EnterForeground: types = {SDL_APP_WILLENTERFOREGROUND, SDL_APP_DIDENTERFOREGROUND}; break;
        case core::AppLifecycle::LowMemory: types = {SDL_APP_LOWMEMORY}; break;
    }
    for (Uint32 type : types) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    }
}

}  // namespace engine::render
