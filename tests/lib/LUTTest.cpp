// Colour lookups: the texture made from a template and its colour sets, and the component that
// hands it to one renderer through that renderer's overrides.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/FrameLoop.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "lib/LUT/LUTAssets.h"
#include "lib/LUT/LUTRenderer.h"

using namespace engine;
using namespace Tarvo::LUT;

namespace {

// Holds the engine's log handler for as long as it lives and gives it back to null, not to an
// earlier handler, when it goes. Only messages logged between its construction and the end of its
// scope are seen, so where a test declares it matters.
class Lines : public LogHandler {
public:
    Lines() { SetLogHandler(this); }
    ~Lines() override { SetLogHandler(nullptr); }
    // The view is copied into a string of its own, so the lines stay readable after the logging
    // call has returned. The log type is dropped: an error and a warning look the same here.
    void LogFormat(LogType, const Object*, std::string_view message) override { lines.emplace_back(message); }
    void LogException(const std::exception_ptr&, const Object*) override {}
    // Counts lines that contain the part, not occurrences: a line with the part twice adds one,
    // because the comparison yields 0 or 1.
    int Count(const std::string& part) const {
        int n = 0;
        for (const std::string& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }
    std::vector<std::string> lines;
};

// Makes an asset with one colour set and one template entry per colour, with values 10, 15, 20 and
// so on, then has Prepare build its texture. The values are 8 bits wide: index 49 gives 255, and
// index 50 would wrap round to 4.
std::shared_ptr<LUTAsset> Lookup(const std::string& name, std::vector<Color> albedo) {
    auto asset = std::make_shared<LUTAsset>();
    asset->name = name;
    asset->Template = std::make_shared<LUTTemplateAsset>();
    for (size_t i = 0; i < albedo.size(); ++i)
        asset->Template->Elements.push_back({"Entry " + std::to_string(i), static_cast<uint8_t>(10 + i * 5)});
    auto set = std::make_shared<LUTColorAsset>();
    // Moved only after the loop above has read the size; earlier, the template would end up
    // without entries.
    set->Values = std::move(albedo);
    asset->Colors = {set};
    std::string warning;
    Prepare(*asset, warning);
    return asset;
}

// Looks only at the renderer's own overrides, so a texture on the material is not reported. The
// result is null without an override, and the raw pointer serves for comparing identity; it does
// not keep the texture alive.
const Texture* TextureIn(const Renderer& r, const char* property) {
    const auto* t = r.PropertyBlock().FindTexture(PropertyToId(property));
    return t ? t->get() : nullptr;
}

class LUTTest : public ::testing::Test {
protected:
    void SetUp() override { ResetEngine(); }
    void TearDown() override { ResetEngine(); }

    // A renderer and a lookup component pointed at it, on objects of their own.
    LUTRenderer* Recolour(MeshRenderer*& renderer, const MaterialPtr& material) {
        // The scope ends on return, so the component has its renderer and property by then but no
        // asset yet. Tests set Asset afterwards and call Apply themselves.
        BuildScope scope;
        renderer = CreateObject("Block")->AddComponent<MeshRenderer>();
        renderer->SetSharedMaterial(material);
        auto* lut = CreateObject("Lookup")->AddComponent<LUTRenderer>();
        lut->_renderer = renderer;
        lut->_property = Material::kLUT;
        return lut;
    }
};

}  // namespace

TEST(LUTAssets, EachEntryTakesTheColumnOfItsValueInEveryRow) {
    auto asset = Lookup("two", {{1, 0, 0, 1}, {0, 0.5f, 0, 1}});
    // One colour for two entries, to reach the short case. Its parts are exact in a float, whereas
    // 0.125 in 8 bits would be 32/255, about 0.1255.
    asset->Colors.push_back(std::make_shared<LUTColorAsset>(LUTColorAsset{"glow", {{0.125f, 0.25f, 0.375f, 1}}}));
    std::string warning;
    // Lookup has already prepared this asset with one row. Preparing again must build a texture
    // for both sets, hence the height of 2 below.
    Prepare(*asset, warning);
    auto* t = dynamic_cast<FloatTexture2D*>(asset->LUT.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Width(), LUT_WIDTH);
    EXPECT_EQ(t->Height(), 2);
    EXPECT_EQ(t->GetPixel(10, 0), (Color{1, 0, 0, 1}));
    EXPECT_EQ(t->GetPixel(15, 0), (Color{0, 0.5f, 0, 1}));
    // Exactly the colour given, not its nearest 8-bit step.
    EXPECT_EQ(t->GetPixel(10, 1), (Color{0.125f, 0.25f, 0.375f, 1}));
    // The second set is one colour short: that entry is black, and the asset and set are named.
    EXPECT_EQ(t->GetPixel(15, 1), (Color{0, 0, 0, 0}));
    EXPECT_NE(warning.find("\"two\""), std::string::npos) << warning;
    EXPECT_NE(warning.find("\"glow\" has 1 colours for 2 entries"), std::string::npos) << warning;
    // No entry has the value 0, so its column is left at zero.
    EXPECT_EQ(t->GetPixel(0, 0), (Color{0, 0, 0, 0}));
}

TEST(LUTAssets, WithoutTemplateOrColoursNoTextureIsMade) {
    LUTAsset none;
    none.name = "empty";
    // A texture is put in beforehand to show that Prepare clears an outdated one instead of
    // leaving it in place.
    none.LUT = std::make_shared<FloatTexture2D>(1, 1);
    std::string warning;
    Prepare(none, warning);
    EXPECT_EQ(none.LUT, nullptr);
    EXPECT_NE(warning.find("LUT asset \"empty\": has no template"), std::string::npos) << warning;
}

TEST_F(LUTTest, OverridesOthersSetSurviveAndTheMaterialIsLeftAlone) {
    auto material = Material::Create("Standard", "shared");
    MeshRenderer* first = nullptr;
    MeshRenderer* second = nullptr;
    LUTRenderer* a = Recolour(first, material);
    LUTRenderer* b = Recolour(second, material);
    MaterialPropertyBlock theirs;
    theirs.SetColor(Material::kAlbedoColor, {0, 1, 0, 1});
    theirs.SetFloat(Material::kLUTValue, 15);
    // Set before the first Apply, so Apply has to add its texture to a block that already holds
    // values.
    first->SetPropertyBlock(theirs);
    a->Asset = Lookup("warm", {{1, 0, 0, 1}});
    b->Asset = Lookup("cold", {{0, 0, 1, 1}});
    a->Apply();
    b->Apply();

    MaterialPropertyBlock read;
    first->GetPropertyBlock(read);
    EXPECT_EQ(read.GetColor(Material::kAlbedoColor), (Color{0, 1, 0, 1}));
    EXPECT_EQ(read.GetFloat(Material::kLUTValue), 15);
    EXPECT_EQ(TextureIn(*first, Material::kLUT), a->Asset->LUT.get());
    // The other renderer of the same material gets its own lookup, and only that.
    EXPECT_EQ(TextureIn(*second, Material::kLUT), b->Asset->LUT.get());
    EXPECT_FALSE(second->PropertyBlock().HasColor(PropertyToId(Material::kAlbedoColor)));
    // Both renderers share this material; a texture written to it would show on both.
    EXPECT_FALSE(material->Values().HasTexture(PropertyToId(Material::kLUT)));

    // An override set later by someone else is kept too, and a new asset shows at the next apply.
    MaterialPropertyBlock later;
    // Starts from what the renderer holds, lookup included. Setting a fresh block would drop all
    // of that, as the next test does on purpose.
    first->GetPropertyBlock(later);
    later.SetFloat(Material::kGlossiness, 0.25f);
    first->SetPropertyBlock(later);
    a->Asset = b->Asset;
    a->Apply();
    EXPECT_EQ(TextureIn(*first, Material::kLUT), b->Asset->LUT.get());
    EXPECT_EQ(first->PropertyBlock().GetFloat(Material::kGlossiness), 0.25f);
    EXPECT_EQ(first->PropertyBlock().GetColor(Material::kAlbedoColor), (Color{0, 1, 0, 1}));
}

// Standing still, a lookup is not looked for again; whatever takes it away or replaces it is
// answered at the next apply.
TEST_F(LUTTest, ALookupTakenAwayOrReplacedIsPutBackAtTheNextApply) {
    auto material = Material::Create("Standard", "shared");
    MeshRenderer* renderer = nullptr;
    LUTRenderer* lut = Recolour(renderer, material);
    lut->Asset = Lookup("warm", {{1, 0, 0, 1}});
    lut->Apply();
    lut->Apply();
    ASSERT_EQ(TextureIn(*renderer, Material::kLUT), lut->Asset->LUT.get());

    // Asset and texture are unchanged here, so comparing those two alone would not notice that the
    // override has gone.
    renderer->SetPropertyBlock(MaterialPropertyBlock{});
    lut->Apply();
    EXPECT_EQ(TextureIn(*renderer, Material::kLUT), lut->Asset->LUT.get()) << "overrides cleared by others";

    // The asset stays the same and only its texture changes. The temporary asset ends with this
    // statement, while the shared pointer keeps its texture alive.
    lut->Asset->LUT = Lookup("cold", {{0, 0, 1, 1}})->LUT;
    lut->Apply();
    EXPECT_EQ(TextureIn(*renderer, Material::kLUT), lut->Asset->LUT.get()) << "the asset's texture replaced";

    MeshRenderer* other = nullptr;
    // Needed only for its renderer: Apply is not called on this component, so the texture found on
    // the other renderer comes from the first one.
    LUTRenderer* second = Recolour(other, material);
    second->Asset = lut->Asset;
    lut->_renderer = other;
    lut->Apply();
    EXPECT_EQ(TextureIn(*other, Material::kLUT), lut->Asset->LUT.get()) << "pointed at another renderer";
}

TEST_F(LUTTest, WithoutAnAssetOrItsTextureTheRendererKeepsWhatItHas) {
    auto material = Material::Create("Standard", "shared");
    auto own = std::make_shared<FloatTexture2D>(LUT_WIDTH, 1);
    // Gives the material a lookup of its own, which must still be there at the end.
    material->SetTexture(Material::kLUT, own);
    MeshRenderer* renderer = nullptr;
    LUTRenderer* lut = Recolour(renderer, material);
    lut->Apply();
    // Without an asset Apply makes no block at all, not even an empty one.
    EXPECT_FALSE(renderer->HasPropertyBlock());

    Lines log;
    auto bare = std::make_shared<LUTAsset>();
    bare->name = "unprepared";
    lut->Asset = bare;
    // The asset never went through Prepare, so it has no texture. Three applies must give one
    // warning, not one for each frame.
    for (int frame = 0; frame < 3; ++frame) lut->Apply();
    EXPECT_FALSE(renderer->HasPropertyBlock());
    ASSERT_EQ(log.Count("has no texture"), 1) << ::testing::PrintToString(log.lines);
    EXPECT_EQ(log.Count("LUTRenderer on \"Lookup\": the lookup \"unprepared\""), 1);
    EXPECT_EQ(material->GetTexture(Material::kLUT), own);
}
