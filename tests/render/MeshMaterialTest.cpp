// Meshes, materials and their data: what the renderer refuses, what it fixes, what data says.
#include <filesystem>
#include <fstream>

#include <glm/gtc/matrix_transform.hpp>

#include "RenderFixture.h"
#include "engine/resources/Resources.h"

using namespace render_test;

// Checks mesh and material data directly, without drawing a frame. The mesh cases start from the
// fixture's Box or a hand-made quad, change it, and compare what Validate, RecalculateNormals,
// Append or Normalize leave behind. The material cases go from the properties a shader has,
// through the copy a renderer makes for itself, to reading JSON and looking names up. These tests
// have no fixture class to clean up after them, so a case that touches the engine, the material
// registry or the resource root has to put it back itself.
TEST(MeshTest, ValidateNamesWhatDisagrees) {
    struct Case {
        const char* name;
        std::function<void(Mesh&)> spoil;
        const char* problem;  // empty: valid
    };
    // The numbers in the messages follow from Box: 8 vertices and 12 triangles, so 36 indices.
    // Dropping one normal leaves 7, dropping one index leaves 35, and index 8 is the first one
    // past the last vertex.
    const std::vector<Case> cases = {
        {"a good box", [](Mesh&) {}, ""},
        {"a normal short", [](Mesh& m) { m.normals.pop_back(); }, "7 normals for 8 vertices"},
        {"half a triangle", [](Mesh& m) { m.indices.pop_back(); }, "35 indices do not make whole triangles"},
        {"an index too far", [](Mesh& m) { m.indices[4] = 8; }, "index 8 outside 8 vertices"},
        {"a point at infinity", [](Mesh& m) { m.vertices[2].y = INFINITY; }, "not a finite point"},
        {"a bone without a bind pose",
         [](Mesh& m) {
             m.boneWeights.assign(8, BoneWeight{});
             // With two bind poses the valid bones are 0 and 1, so 2 is the first that must be
             // refused.
             m.boneWeights[3].index[0] = 2;
             m.bindPoses.assign(2, Mat4(1.0f));
         },
         "bone 2 outside 2 bind poses"},
        {"a short blend shape", [](Mesh& m) { m.blendShapes.push_back({"Key 1", std::vector<Vec3>(5), {}}); },
         "blend shape \"Key 1\" has 5 offsets for 8 vertices"},
    };
    for (const Case& c : cases) {
        // A fresh box per case keeps one case's damage out of the next.
        auto m = Box();
        c.spoil(*m);
        const std::string problem = m->Validate();
        // A valid mesh needs an exact comparison: searching for an empty text succeeds in any
        // message and would hide a false alarm.
        if (!*c.problem) EXPECT_EQ(problem, "") << c.name;
        else EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
    }
}

TEST(MeshTest, NormalsPointOutOfClockwiseFacesAndStayOutUnderMirrors) {
    Mesh quad("quad");
    quad.vertices = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    quad.indices = {0, 1, 2, 0, 2, 3};  // clockwise seen from -z
    // For the first triangle the edges are (0,1,0) and (1,1,0), and their cross product is
    // (0,0,-1), towards the side that sees it clockwise.
    quad.RecalculateNormals();
    for (const Vec3& n : quad.normals) EXPECT_EQ(n, Vec3(0, 0, -1));

    // Appending through a mirror keeps the front outside: the winding turns over with it.
    Mesh merged("merged");
    merged.Append(quad, glm::scale(Mat4(1.0f), Vec3(-1, 1, 1)));
    // The normals Append carried over are dropped, so the check below rests on the winding of the
    // indices alone. Had the mirror left the winding as it was, the recalculated normals would be
    // (0,0,1).
    merged.normals.clear();
    merged.RecalculateNormals();
    for (const Vec3& n : merged.normals) EXPECT_EQ(n, Vec3(0, 0, -1));
    EXPECT_EQ(merged.GetBounds().min, Vec3(-1, 0, 0));
}

TEST(MeshTest, BoneWeightsNormalise) {
    struct Case {
        std::array<float, 4> in, out;
    };
    // Weights are divided by their sum, so 2 and 2 become a half each. With nothing to divide by,
    // the first bone takes the full weight. Negative and NaN weights count as zero: in the last
    // case 3 and 1 remain, their sum is 4, and they become 0.75 and 0.25 in their own slots.
    for (const Case& c : {Case{{2, 2, 0, 0}, {0.5f, 0.5f, 0, 0}}, Case{{0, 0, 0, 0}, {1, 0, 0, 0}},
                          Case{{-1, NAN, 3, 1}, {0, 0, 0.75f, 0.25f}}}) {
        BoneWeight w;
        w.weight = c.in;
        w.Normalize();
        EXPECT_EQ(w.weight, c.out);
    }
}

// A copy takes an id of its own, so that whatever is kept per id cannot mix it up with its source.
// MarkModified has to change the version, which is how a change under the same id shows.
TEST(MeshTest, CopiesAreNewMeshesToTheBackends) {
    auto a = Box();
    Mesh b(*a);
    EXPECT_NE(a->Id(), b.Id());
    const uint32_t before = b.Version();
    b.MarkModified();
    EXPECT_NE(b.Version(), before);
}

TEST(MaterialTest, PropertiesFollowTheShader) {
    struct Case {
        const char* shader;
        const char* property;
        bool has;
    };
    for (const Case& c : {Case{"Standard", Material::kFresnelPower, true}, Case{"Standard", Material::kMainTex, true},
                          Case{"Unlit", Material::kFresnelScale, false}, Case{"Unlit", Material::kAlbedoColor, true},
                          Case{"Particles", Material::kEmissionColor, true},
                          Case{"Particles", Material::kFresnelPower, false}}) {
        Material m(c.shader);
        EXPECT_EQ(m.HasProperty(c.property), c.has) << c.shader << " " << c.property;
    }
    Material unlit("Unlit");
    // Storing a value is enough for a material to have the property, even one its shader lacks.
    // Zero is used because presence must not be judged by the value.
    unlit.SetFloat(Material::kFresnelPower, 0);
    EXPECT_TRUE(unlit.HasProperty(Material::kFresnelPower));

    // The capture has to be in place before the material is constructed, since the unknown shader
    // is reported from the constructor.
    LogCapture log;
    Material odd("Toon", "odd");
    EXPECT_EQ(odd.Shader(), "Standard");
    EXPECT_EQ(log.Count("unknown shader \"Toon\""), 1);
}

TEST(MaterialTest, InstanceMaterialsAreTheRenderersOwn) {
    ResetEngine();
    auto shared = Flat(kRed);
    MeshRenderer *a, *b;
    {
        BuildScope scope;
        a = Put(Box(), shared, {0, 0, 0});
        b = Put(Box(), shared, {1, 0, 0});
    }
    // Asking for the instance material gives this renderer a separate copy, so green reaches
    // neither the shared material nor the other renderer.
    a->InstanceMaterial()->SetColor(Material::kAlbedoColor, kGreen);
    EXPECT_EQ(shared->GetColor(Material::kAlbedoColor), kRed);
    EXPECT_EQ(b->SharedMaterial(), shared);
    EXPECT_EQ(a->DrawMaterial().GetColor(Material::kAlbedoColor), kGreen);
    // A copy of a renderer with its own material gets its own too.
    auto* copy = Instantiate(*a);
    // If the copy still pointed at the first renderer's own material, this blue would show there
    // as well.
    copy->InstanceMaterial()->SetColor(Material::kAlbedoColor, kBlue);
    EXPECT_EQ(a->DrawMaterial().GetColor(Material::kAlbedoColor), kGreen);
    ResetEngine();
}

TEST(MaterialTest, ReadsFromDataAndNamesTheBadMember) {
    struct Case {
        const char* json;
        const char* error;  // empty: reads
    };
    const std::vector<Case> cases = {
        {R"({"Shader": "Unlit", "Colors": {"_AlbedoColor": "#FF000080"}, "Blend": "Alpha"})", ""},
        {R"({"Shader": "Lamp"})", "member \"Shader\""},
        {R"({"Colors": {"_AlbedoColor": "red"}})", "member \"Colors._AlbedoColor\""},
        {R"({"Floats": {"_FresnelPower": "3"}})", "member \"Floats._FresnelPower\""},
        {R"({"Textures": {"_MainTex": "Textures/none.png"}})", "member \"Textures._MainTex\""},
        {R"({"Blend": "Multiply"})", "member \"Blend\""},
        {R"([1, 2])", "expected a material object"},
    };
    for (const Case& c : cases) {
        // Each case starts from a known green Standard material, so a successful read has to
        // replace the shader and a failed one can be seen to leave the colour alone.
        Material m("Standard", "before");
        m.SetColor(Material::kAlbedoColor, kGreen);
        std::string why;
        const bool ok = FromJson(nlohmann::json::parse(c.json), m, why);
        EXPECT_EQ(ok, !*c.error) << c.json;
        if (ok) {
            EXPECT_EQ(m.Shader(), "Unlit");
            EXPECT_EQ(m.blend, BlendMode::Alpha);
            // The data names no queue: reading the Alpha blend moves the material to the
            // transparent one by itself.
            EXPECT_EQ(m.renderQueue, RenderQueue::Transparent);
            // The last two hex digits are alpha: 80 is 128, so about 0.502.
            EXPECT_NEAR(m.GetColor(Material::kAlbedoColor).a, 128 / 255.0f, 1e-6f);
        } else {
            EXPECT_NE(why.find(c.error), std::string::npos) << why;
            // Nothing is half-read: the material is as it was.
            EXPECT_EQ(m.GetColor(Material::kAlbedoColor), kGreen);
        }
    }
}

TEST(MaterialTest, NamesFindRegisteredMaterialsThenResourcesThenTheDefault) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "tether-material-test";
    std::filesystem::create_directories(root / "Materials");
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before anything looks it up.
    std::ofstream(root / "Materials" / "Mint.json") << R"({"Colors": {"_AlbedoColor": "#00FF80"}})";
    const std::filesystem::path before = ResourceRoot();
    SetResourceRoot(root);
    // Emptied first, so that a material registered by an earlier case cannot answer for one of
    // these names.
    Material::ClearRegistry();
    auto registered = Flat(kRed, "Ruby");
    Material::Register("Ruby", registered);

    EXPECT_EQ(MaterialRef("Ruby").Get(), registered);
    // The name is a path below the resource root without its extension. The colour in the file has
    // no alpha digits and reads as fully opaque.
    auto mint = MaterialRef("Materials/Mint").Get();
    ASSERT_TRUE(mint);
    EXPECT_EQ(mint->GetColor(Material::kAlbedoColor), (Color{0, 1, 128 / 255.0f, 1}));
    EXPECT_EQ(MaterialRef("").Get(), nullptr);
    {
        LogCapture log;
        // A name found in neither place still gives a usable material, the default one, and the
        // miss is logged once.
        EXPECT_EQ(MaterialRef("Materials/Gone").Get(), Material::Default());
        EXPECT_EQ(log.Count("Material \"Materials/Gone\" not found"), 1);
    }
    Material::ClearRegistry();
    SetResourceRoot(before);
    std::filesystem::remove_all(root);
}
