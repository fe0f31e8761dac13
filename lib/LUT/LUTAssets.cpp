/*
 * Looks up template entries by name and bakes a template and its colour sets into a lookup
 * texture. Position ties an entry to its colour in each set, while the entry's Value picks the
 * column, so reordering Elements without reordering Values recolours entries. The texture is
 * filled completely before it replaces asset.LUT.
 */
#include "lib/LUT/LUTAssets.h"

#include <set>

namespace Tarvo::LUT {

// Entry values are 0 to 255, so -1 cannot be mistaken for one.
int LUTTemplateAsset::ValueOf(const std::string& entryName) const {
    for (const LUTTemplateElement& e : Elements)
        if (e.Name == entryName) return e.Value;
    return -1;
}

void Prepare(LUTAsset& asset, std::string& warning) {
    warning.clear();
    const std::string who = "LUT asset \"" + asset.name + "\"";
    auto note = [&](const std::string& what) { warning += (warning.empty() ? who + ": " : "; ") + what; };
    if (!asset.Template || asset.Colors.empty()) {
        asset.LUT.reset();
        note(!asset.Template ? "has no template; no lookup texture is made" : "has no colour sets; no lookup texture is made");
        return;
    }
    const auto& elements = asset.Template->Elements;
    std::set<int> seen;
    for (const LUTTemplateElement& e : elements)
        if (!seen.insert(e.Value).second)
            note("entry \"" + e.Name + "\" repeats the value " + std::to_string(e.Value) + ": the later entry wins");
    const int rows = static_cast<int>(asset.Colors.size());
    auto texture = std::make_shared<engine::FloatTexture2D>(LUT_WIDTH, rows, engine::Color{0, 0, 0, 0});
    texture->name = asset.name;
    for (int row = 0; row < rows; ++row) {
        const LUTColorAsset* set = asset.Colors[static_cast<size_t>(row)].get();
        const size_t have = set ? set->Values.size() : 0;
        if (have < elements.size())
            note("colour set " + std::to_string(row) + (set ? " \"" + set->name + "\"" : std::string()) + " has " +
                 std::to_string(have) + " colours for " + std::to_string(elements.size()) +
                 " entries: the rest are black");
        // Stops at the shorter list, so surplus colours are dropped without a note. If entry 1 has
        // Value 7, colour 1 of set 0 lands at column 7, row 0. A null set counts as zero colours.
        for (size_t i = 0; i < elements.size() && i < have; ++i)
            texture->SetPixel(elements[i].Value, row, set->Values[i]);
    }
    texture->Apply();
    // Each call makes a new texture object, which LUTRenderer notices because it compares
    // pointers.
    asset.LUT = std::move(texture);
}

}  // namespace Tarvo::LUT
