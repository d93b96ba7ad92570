#pragma once
// The SDL window and its GL context; private to engine/render (SDL types inside). The
// Display owns it.
#include <SDL.h>

#include <string>
#include <utility>

#include "engine/render/Display.h"

namespace engine::render {

class Window {
public:
    // Throws RendererError naming what failed (video, window or GL 3.3 core / ES 3.0 context).
    explicit Window(const RendererSettings& settings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void DrawableSize(int& w, int& h) const;
    std::pair<int, int> PointSize() const;
    void SetSize(int w, int h);
    float dpiScale() const;
    float displayDpi() const;
    std::uint32_t id() const { return SDL_GetWindowID(window_); }
    void SetFullscreen(bool on);
    bool fullscreen() const;
    void SetSwapInterval(int interval);
    void Swap() { SDL_GL_SwapWindow(window_); }

    // A phone takes the surface, and often the context, while the game is in the
    // background: the context is let go then and a new one made on return (empty, or why
    // it could not be had). Everything GL must be released before and rebuilt after.
    void ReleaseContext();
    std::string MakeContext();
    bool hasContext() const { return context_ != nullptr; }

    // Puts the platform's own events for `what` into SDL's queue, as a phone sends them.
    static void PushAppEvent(core::AppLifecycle what);

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool gles_ = false;
    int swapInterval_ = 1;
};

}  // namespace engine::render
