#pragma once
// The SDL window and its GL context; private to engine/render (SDL types inside). The
// Display owns it.
#include <SDL.h>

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

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

}  // namespace engine::render
