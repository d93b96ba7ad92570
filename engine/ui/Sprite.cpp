/*
 * Builds the fixed set of sprites once, on the first lookup, and hands out shared pointers to
 * them. References by name arrive through the "sprite" asset kind, whose loader calls Find() just
 * as code does. Shapes carry only parameters, while pictures carry pixels computed here.
 */
#include "engine/ui/Sprite.h"

#include <map>

namespace engine::ui {

namespace {

std::shared_ptr<Sprite> Shape(const char* name, Sprite::Shape shape) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->shape = shape;
    return s;
}

std::shared_ptr<Sprite> Picture(const char* name, int size, auto colourAt) {
    auto s = Shape(name, Sprite::Shape::Picture);
    s->width = s->height = size;
    s->pixels.resize(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const std::uint8_t v = colourAt(x, y);
            // Pixel (3, 2) of a 64-wide picture starts at byte (2 * 64 + 3) * 4 = 524.
            std::uint8_t* p = &s->pixels[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    return s;
}

const std::map<std::string, std::shared_ptr<const Sprite>>& Builtins() {
    static const auto table = [] {
        std::map<std::string, std::shared_ptr<const Sprite>> m;
        m["white"] = Shape("white", Sprite::Shape::Rect);
        auto rounded = Shape("rounded", Sprite::Shape::RoundedRect);
        // Set before the sprite enters the table, whose entries are const.
        rounded->cornerRadius = 12;
        m["rounded"] = rounded;
        m["circle"] = Shape("circle", Sprite::Shape::Circle);
        auto ring = Shape("ring", Sprite::Shape::Ring);
        ring->ringWidth = 6;
        m["ring"] = ring;
        // Cells are 8 pixels wide: (0, 0) sums to 0 and is black, (8, 0) sums to 1 and is white.
        m["checker"] = Picture("checker", 64, [](int x, int y) -> std::uint8_t { return ((x / 8 + y / 8) % 2) ? 255 : 0; });
        // Lines are 2 pixels wide and 16 apart: columns 16 and 17 are light, 18 to 31 dark except
        // where a row line crosses.
        m["grid"] = Picture("grid", 64, [](int x, int y) -> std::uint8_t { return (x % 16 < 2 || y % 16 < 2) ? 200 : 40; });
        return m;
    }();
    return table;
}

struct Registrar {
    Registrar() {
        core::RegisterAssetKind("sprite", [](core::World&, const std::string& name) -> std::shared_ptr<void> {
            auto s = Sprite::Find(name);
            // shared_ptr<void> cannot take a pointer to const, so the const is cast away. It is
            // still the shared sprite and must not be written to. An unknown name stays null.
            return std::const_pointer_cast<Sprite>(s);
        });
    }
};
const Registrar registrar;

}  // namespace

std::shared_ptr<const Sprite> Sprite::Find(const std::string& name) {
    const auto& t = Builtins();
    auto it = t.find(name);
    return it == t.end() ? nullptr : it->second;
}

}  // namespace engine::ui
