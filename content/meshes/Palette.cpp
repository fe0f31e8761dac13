#include "content/meshes/Palette.h"

#include <array>
#include <string>

#include "content/meshes/Sprites.h"

namespace content::meshes {

using engine::Color;
using engine::Material;
using engine::MaterialPtr;

const std::vector<Color>& PairColors() {
    // Saturated but not neon; neighbours in the list differ in hue and in lightness.
    static const std::vector<Color> colors = {
        {0.96f, 0.29f, 0.33f, 1},  // red
        {0.20f, 0.56f, 0.98f, 1},  // blue
        {0.99f, 0.78f, 0.16f, 1},  // yellow
        {0.45f, 0.80f, 0.26f, 1},  // green
        {0.66f, 0.38f, 0.93f, 1},  // violet
        {1.00f, 0.48f, 0.10f, 1},  // orange
        {0.16f, 0.80f, 0.78f, 1},  // teal
        {0.98f, 0.45f, 0.72f, 1},  // pink
    };
    return colors;
}

MaterialPtr MakePairMaterial(const Color& c, const std::string& name) {
    auto m = Material::Create("Standard", name);
    m->SetColor(Material::kAlbedoColor, c);
    m->SetColor(Material::kEmissionColor, Color{c.r * 0.16f, c.g * 0.16f, c.b * 0.16f, 1});
    m->SetFloat(Material::kFresnelPower, 2.6f);
    m->SetFloat(Material::kFresnelScale, 0.42f);
    m->SetFloat(Material::kGlossiness, 0.62f);
    return m;
}

const std::vector<MaterialPtr>& PairMaterials() {
    static const std::vector<MaterialPtr> materials = [] {
        std::vector<MaterialPtr> out;
        for (size_t i = 0; i < PairColors().size(); ++i)
            out.push_back(MakePairMaterial(PairColors()[i], std::string("Pair ").append(std::to_string(i))));
        return out;
    }();
    return materials;
}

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
    return materials[static_cast<size_t>(kind)];
}

void RegisterMaterials() {
    for (const MaterialPtr& m : PairMaterials()) Material::Register(m->name, m);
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
