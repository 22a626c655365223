#pragma once
// Named layers (0..31) and masks over them. "Default" is 0, "UI" is 5; the game registers or
// numbers its own layers.
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace engine {

class Layers {
public:
    static constexpr int kDefault = 0;
    static constexpr int kUI = 5;
    // -1 when the name is unknown.
    static int NameToLayer(std::string_view name);
    static std::string_view LayerToName(int layer);
    static void Register(int layer, std::string_view name);
};

struct LayerMask {
    std::uint32_t bits = 0xFFFFFFFFu;
    static LayerMask Everything() { return {}; }
    static LayerMask Nothing() { return {0}; }
    static LayerMask Of(std::initializer_list<int> layers);
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
};

}  // namespace engine
