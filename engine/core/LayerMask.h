#pragma once
#include <cstdint>

namespace engine::core {

// A set of layers (0..31); scene files give it as a list of layer names (or a number).
struct LayerMask {
    std::uint32_t value = 0;
    constexpr bool Contains(int layer) const { return (value >> layer) & 1u; }
    static constexpr LayerMask All() { return {0xffffffffu}; }
    static constexpr LayerMask Of(int layer) { return {1u << layer}; }
    constexpr bool operator==(const LayerMask&) const = default;
};

}  // namespace engine::core
