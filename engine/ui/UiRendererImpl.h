#pragma once
// Private to engine/ui: the GL batch renderer of the UI subsystem.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "common/Vec2.h"
#include "engine/ui/UiDrawList.h"

namespace engine::ui {

class Font;

// Draws a UiDrawList over what the default framebuffer holds, in the GL context that
// was current when it was created (it must be current when drawing).
class UiRenderer {
public:
    // Null, with `error` set, when the shaders do not build.
    static std::unique_ptr<UiRenderer> Create(std::string& error);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // True while the context it was made in is still the current one.
    bool MatchesCurrentContext() const;
    void Draw(const UiDrawList& list, common::Vec2 screen);
    // Deletes the textures (font atlases, sprites) the last draw did not use; they are
    // made again when next drawn. Returns how many went.
    int DropUnusedTextures();

private:
    struct CachedTexture {
        unsigned id = 0;
        std::uint64_t draw = 0;  // the draw that last used it
    };
    UiRenderer() = default;
    unsigned TextureFor(const UiDrawList::Texture& t);

    void* context_ = nullptr;
    unsigned program_ = 0, vao_ = 0, vbo_ = 0, white_ = 0;
    int uScreen_ = -1, uTex_ = -1;
    std::map<std::pair<int, const void*>, CachedTexture> textures_;
    std::uint64_t draws_ = 0;
};

}  // namespace engine::ui
