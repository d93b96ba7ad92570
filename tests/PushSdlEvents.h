#pragma once
// Puts bare SDL events (the app lifecycle's carry nothing else) into SDL's queue, as the
// platform would; a window's event pump reads them at the next frame start.
#include <SDL.h>

#include <initializer_list>

namespace testutil {

inline void PushSdlEvents(std::initializer_list<SDL_EventType> types) {
    for (SDL_EventType type : types) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    }
}

}  // namespace testutil
