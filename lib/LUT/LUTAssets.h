#pragma once
// The colour lookups a renderer can be handed: a template of named entries, each with the 8-bit
// value a renderer names to read it, and sets of colours, one colour per entry. Prepare turns
// them into the texture that shaders sample: 256 texels wide, one column per entry value, one
// row per colour set in the order of Colors (for the lit shader: albedo, then emission). Columns
// no entry takes stay transparent black.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/resources/Color.h"

namespace Tarvo::LUT {

struct LUTTemplateElement {
    std::string Name;
    uint8_t Value = 0;
};

struct LUTTemplateAsset {
    std::string name;
    std::vector<LUTTemplateElement> Elements;

    // The value of the entry called `entryName`, or -1 when the template has none.
    int ValueOf(const std::string& entryName) const;
};

struct LUTColorAsset {
    std::string name;
    std::vector<engine::Color> Values;
};

struct LUTAsset {
    std::string name;
    std::shared_ptr<LUTTemplateAsset> Template;
    std::vector<std::shared_ptr<LUTColorAsset>> Colors;
    // Prepared lookups hold full-precision colours, so a palette looks exactly as its colours
    // say; a picture made elsewhere (a Texture2D) serves as well.
    std::shared_ptr<engine::Texture> LUT;
};

// The width of every lookup texture: one column per 8-bit entry value.
inline constexpr int LUT_WIDTH = 256;

// Makes `asset.LUT` from its template and colour sets (what the editor does when the asset is
// saved). A set shorter than the template leaves the missing entries black; an asset without a
// template or colour sets gets no texture. Problems are described in `warning` (empty when
// there are none), naming the asset.
void Prepare(LUTAsset& asset, std::string& warning);

}  // namespace Tarvo::LUT
