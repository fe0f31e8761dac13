/*
 * Holds the fixed colour lists and turns the chosen one into pair colours, a colour lookup and
 * materials. The chosen index is the one piece of state that changes; PairColors and PaletteName
 * read it afresh on each call, while the shared lookup and the materials are built on first use
 * and then kept for the whole run. SetPalette therefore has to run before anything asks for the
 * shared lookup, a pair material, the matching block's material or RegisterMaterials. Pair
 * materials carry their plain colour and also an entry in the shared lookup, found by the pair's
 * name.
 */
#include "content/meshes/Palette.h"

#include <array>
#include <string>

#include "content/meshes/Sprites.h"

namespace content::meshes {

using engine::Color;
using engine::Material;
using engine::MaterialPtr;

namespace {

// The position of a colour in the list is its pair number, so reordering a list recolours the
// pairs.
struct Palette {
    std::string name;
    std::vector<Color> colors;
};

// Built once and never changed, so references to its names and colour lists stay valid for the
// rest of the run. A reference taken from PairColors before a SetPalette call goes on showing the
// earlier palette.
const std::vector<Palette>& Palettes() {
    static const std::vector<Palette> palettes = {
        // Saturated but not neon; neighbours in the list differ in hue and in lightness.
        {"default",
         {
             {0.96f, 0.29f, 0.33f, 1},  // red
             {0.20f, 0.56f, 0.98f, 1},  // blue
             {0.99f, 0.78f, 0.16f, 1},  // yellow
             {0.45f, 0.80f, 0.26f, 1},  // green
             {0.66f, 0.38f, 0.93f, 1},  // violet
             {1.00f, 0.48f, 0.10f, 1},  // orange
             {0.16f, 0.80f, 0.78f, 1},  // teal
             {0.98f, 0.45f, 0.72f, 1},  // pink
         }},
        // The eight colours that stay apart for the common colour blindnesses, ordered so that
        // neighbours differ most in lightness, which every player sees.
        {"colorblind",
         {
             {0.84f, 0.37f, 0.00f, 1},  // vermilion
             {0.34f, 0.71f, 0.91f, 1},  // sky blue
             {0.94f, 0.89f, 0.26f, 1},  // yellow
             {0.00f, 0.45f, 0.70f, 1},  // blue
             {0.90f, 0.62f, 0.00f, 1},  // orange
             {0.00f, 0.62f, 0.45f, 1},  // bluish green
             {0.80f, 0.47f, 0.65f, 1},  // reddish purple
             {0.33f, 0.36f, 0.45f, 1},  // slate
         }},
    };
    return palettes;
}

// Index into Palettes(), handed out by reference so that SetPalette can write it. It starts at 0,
// the "default" entry, and only ever receives an index found in the list, which is why the readers
// need no bounds check.
size_t& ChosenPalette() {
    static size_t chosen = 0;
    return chosen;
}

// A pair's glow is a little of its own colour.
Color EmissionOf(const Color& c) { return Color{c.r * 0.16f, c.g * 0.16f, c.b * 0.16f, 1}; }

// This text is both the material's name and the key of its lookup entry. PairMaterials finds an
// entry by the same string PairLUT stored, so both have to build it here.
std::string PairName(size_t i) { return std::string("Pair ").append(std::to_string(i)); }

}  // namespace

const std::vector<std::string>& PaletteNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Palette& p : Palettes()) out.push_back(p.name);
        return out;
    }();
    return names;
}

// The match is exact, including case: "colorblind" selects index 1. Only the index changes; a
// lookup or material already built keeps its old colours.
bool SetPalette(const std::string& name) {
    for (size_t i = 0; i < Palettes().size(); ++i)
        if (Palettes()[i].name == name) {
            ChosenPalette() = i;
            return true;
        }
    return false;
}

const std::string& PaletteName() { return Palettes()[ChosenPalette()].name; }

const std::vector<Color>& PairColors() { return Palettes()[ChosenPalette()].colors; }

// Returns a copy and leaves the chosen palette alone, so a lookup can be made for a palette that
// is not in use.
std::vector<Color> PaletteColors(const std::string& name) {
    for (const Palette& p : Palettes())
        if (p.name == name) return p.colors;
    return {};
}

// Builds a new asset on each call. Entry i of the template, of the albedo set and of the emission
// set all belong to pair i, so the three must keep the same length and order. An unknown palette
// name gives an asset with no entries.
std::shared_ptr<Tarvo::LUT::LUTAsset> PairLUT(const std::string& palette) {
    using namespace Tarvo::LUT;
    const std::vector<Color> colors = PaletteColors(palette);
    auto pairs = std::make_shared<LUTTemplateAsset>();
    pairs->name = "Pairs";
    // The value is the index itself, so pair 3 gets the value 3. It is stored in a byte, which
    // keeps values distinct for up to 256 pairs.
    for (size_t i = 0; i < colors.size(); ++i) pairs->Elements.push_back({PairName(i), static_cast<uint8_t>(i)});
    auto albedo = std::make_shared<LUTColorAsset>();
    albedo->name = palette + " albedo";
    albedo->Values = colors;
    auto emission = std::make_shared<LUTColorAsset>();
    emission->name = palette + " emission";
    // Uses the same formula as MakePairMaterial, so a block drawn through the lookup glows like
    // one drawn from the plain colour. The default red (0.96, 0.29, 0.33) gives about (0.154,
    // 0.046, 0.053).
    for (const Color& c : colors) emission->Values.push_back(EmissionOf(c));
    auto asset = std::make_shared<LUTAsset>();
    asset->name = "Pairs " + palette;
    asset->Template = std::move(pairs);
    asset->Colors = {albedo, emission};
    std::string warning;
    // Comes last because the template and both colour sets have to be in place when the asset is
    // prepared.
    Prepare(*asset, warning);
    return asset;
}

const std::shared_ptr<Tarvo::LUT::LUTAsset>& PairLUT() {
    // Made once, for the palette chosen when it is first asked for.
    static const std::shared_ptr<Tarvo::LUT::LUTAsset> lut = PairLUT(PaletteName());
    return lut;
}

MaterialPtr MakePairMaterial(const Color& c, const std::string& name) {
    auto m = Material::Create("Standard", name);
    m->SetColor(Material::kAlbedoColor, c);
    m->SetColor(Material::kEmissionColor, EmissionOf(c));
    m->SetFloat(Material::kFresnelPower, 2.6f);
    m->SetFloat(Material::kFresnelScale, 0.42f);
    m->SetFloat(Material::kGlossiness, 0.62f);
    return m;
}

// One material per colour of the palette chosen at the first call. PairColors follows a later
// SetPalette but these do not, so the two agree only if the palette was chosen first.
const std::vector<MaterialPtr>& PairMaterials() {
    static const std::vector<MaterialPtr> materials = [] {
        std::vector<MaterialPtr> out;
        for (size_t i = 0; i < PairColors().size(); ++i) {
            MaterialPtr m = MakePairMaterial(PairColors()[i], PairName(i));
            // The colours above stay for whatever reads the pair's colour (links, bursts, the
            // small pictures); the block itself draws its entry of the lookup.
            m->SetFloat(Material::kLUTValue, static_cast<float>(PairLUT()->Template->ValueOf(PairName(i))));
            // All pair materials point at the same lookup texture and differ in the value set just
            // above.
            m->SetTexture(Material::kLUT, PairLUT()->LUT);
            out.push_back(std::move(m));
        }
        return out;
    }();
    return materials;
}

// As with the other shared materials below, every caller gets the same object, so a change made
// through one pointer shows wherever it is used.
MaterialPtr CellMarkerMaterial() {
    static const MaterialPtr m = [] {
        // Opaque: the picture's clear corners are cut out, its edges smoothed by multisampling.
        auto x = Material::Create("Unlit", "Cell Marker");
        x->SetColor(Material::kAlbedoColor, {1, 1, 1, 1});
        x->SetTexture(Material::kMainTex, MarkerSprite());
        return x;
    }();
    return m;
}

MaterialPtr LinkMaterial() {
    static const MaterialPtr m = [] {
        auto x = Material::Create("Standard", "Link");
        x->SetColor(Material::kAlbedoColor, {1, 1, 1, 1});
        x->SetColor(Material::kEmissionColor, {0.06f, 0.06f, 0.07f, 1});
        x->SetFloat(Material::kFresnelPower, 2.0f);
        x->SetFloat(Material::kFresnelScale, 0.3f);
        x->SetFloat(Material::kGlossiness, 0.8f);
        return x;
    }();
    return m;
}

MaterialPtr ItemMaterial() {
    static const MaterialPtr m = [] {
        auto x = Material::Create("Standard", "Item");
        x->SetColor(Material::kAlbedoColor, {1, 1, 1, 1});
        x->SetColor(Material::kEmissionColor, {0.08f, 0.08f, 0.08f, 1});
        x->SetFloat(Material::kFresnelPower, 3.0f);
        x->SetFloat(Material::kFresnelScale, 0.3f);
        x->SetFloat(Material::kGlossiness, 0.75f);
        return x;
    }();
    return m;
}

MaterialPtr SparkleMaterial() {
    static const MaterialPtr m = [] {
        auto x = Material::Create("Particles", "Particles");
        // Set here because the puff material, made from the same "Particles" shader, keeps the
        // blend mode that Create gives it.
        x->blend = engine::BlendMode::Additive;
        x->SetColor(Material::kAlbedoColor, {1, 1, 1, 0.9f});
        return x;
    }();
    return m;
}

MaterialPtr PuffMaterial() {
    static const MaterialPtr m = [] {
        auto x = Material::Create("Particles", "Puff");
        x->SetColor(Material::kAlbedoColor, {1, 1, 1, 1});
        return x;
    }();
    return m;
}

MaterialPtr SpriteMaterial() {
    static const MaterialPtr m = [] {
        auto x = Material::Create("Unlit", "Sprite");
        x->SetColor(Material::kAlbedoColor, {1, 1, 1, 1});
        return x;
    }();
    return m;
}

MaterialPtr BlockMaterial(BlockKind kind) {
    static const std::array<MaterialPtr, 4> materials = [] {
        std::array<MaterialPtr, 4> m;
        // The same object as "Pair 0", not a copy: changing it would change the first pair as
        // well.
        m[0] = PairMaterials()[0];
        m[1] = Material::Create("Standard", "Block Moving");
        m[1]->SetColor(Material::kAlbedoColor, {0.95f, 0.80f, 0.56f, 1});
        m[1]->SetColor(Material::kEmissionColor, {0.10f, 0.08f, 0.05f, 1});
        m[1]->SetFloat(Material::kFresnelScale, 0.3f);
        m[1]->SetFloat(Material::kGlossiness, 0.35f);
        m[2] = Material::Create("Standard", "Block Death");
        m[2]->SetColor(Material::kAlbedoColor, {1, 1, 1, 1});
        m[2]->SetColor(Material::kEmissionColor, {0.07f, 0.02f, 0.03f, 1});
        m[2]->SetFloat(Material::kFresnelPower, 2.0f);
        m[2]->SetFloat(Material::kFresnelScale, 0.35f);
        m[2]->SetFloat(Material::kGlossiness, 0.5f);
        m[3] = Material::Create("Standard", "Block Freeze");
        m[3]->SetColor(Material::kAlbedoColor, {0.74f, 0.91f, 1.0f, 1});
        m[3]->SetColor(Material::kEmissionColor, {0.10f, 0.16f, 0.22f, 1});
        m[3]->SetFloat(Material::kFresnelPower, 1.6f);
        m[3]->SetFloat(Material::kFresnelScale, 0.75f);
        m[3]->SetFloat(Material::kGlossiness, 0.95f);
        return m;
    }();
    // The kind's numeric value is the index, so the slots filled above have to follow the order of
    // the enum, and a fifth kind needs a larger array.
    return materials[static_cast<size_t>(kind)];
}

// Builds any material that does not exist yet, which fixes the palette for the pairs. A second
// call passes the same objects under the same names.
void RegisterMaterials() {
    for (const MaterialPtr& m : PairMaterials()) Material::Register(m->name, m);
    // Matching is left out because its material is already registered as "Pair 0" by the loop
    // above.
    for (BlockKind k : {BlockKind::Moving, BlockKind::Death, BlockKind::Freeze})
        Material::Register(BlockMaterial(k)->name, BlockMaterial(k));
    Material::Register("Cell Marker", CellMarkerMaterial());
    Material::Register("Link", LinkMaterial());
    Material::Register("Item", ItemMaterial());
    Material::Register("Particles", SparkleMaterial());
    Material::Register("Sprite", SpriteMaterial());
    Material::Register("Puff", PuffMaterial());
}

}  // namespace content::meshes
