/*
 * Keeps one process-wide table of 32 layer names and turns names into indices and masks;
 * registering a name affects later lookups, while masks already built keep their bits.
 */
#include "engine/core/Layers.h"

#include <array>
#include <string>

namespace engine {
namespace {
// Built on first use, so static initializers elsewhere can call in at any time.
std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
}  // namespace

// The lowest index wins when two layers share a name.
int Layers::NameToLayer(std::string_view name) {
    const auto& names = Names();
    for (int i = 0; i < 32; ++i)
        if (!names[i].empty() && names[i] == name) return i;
    return -1;
}

// The view points into the table and holds only until that layer is registered again.
std::string_view Layers::LayerToName(int layer) {
    return layer >= 0 && layer < 32 ? std::string_view(Names()[layer]) : std::string_view();
}

void Layers::Register(int layer, std::string_view name) {
    if (layer >= 0 && layer < 32) Names()[layer] = std::string(name);
}

LayerMask LayerMask::Of(std::initializer_list<int> layers) {
    LayerMask m{0};
    for (int l : layers)
        if (l >= 0 && l < 32) m.bits |= 1u << l;
    return m;
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask m{0};
    for (auto n : names) {
        const int l = Layers::NameToLayer(n);
        if (l >= 0) m.bits |= 1u << l;
    }
    return m;
}

}  // namespace engine
