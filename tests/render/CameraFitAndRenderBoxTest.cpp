// The camera fit to the screen's shape, and the render box that draws into its own texture.
#include <cmath>

#include "RenderFixture.h"
#include "engine/app/Profiler.h"
#include "engine/render/Texture.h"
#include "presentation/AdaptiveCameraFOV.h"
#include "presentation/RenderBox.h"

using namespace render_test;

namespace {

// Makes a camera with the fit component on a screen of the given size and runs one frame, so the
// fit is done on return. The size is set before the objects exist, and setUp changes the component
// inside the build scope, ahead of that frame. Each call resets the engine, so finish with one
// camera before asking for the next.
Camera* FittedCamera(int width, int height, const std::function<void(AdaptiveCameraFOV&)>& setUp = {}) {
    ResetEngine();
    Screen::SetSize(width, height);
    Camera* cam;
    {
        BuildScope scope;
        SceneObject* o = CreateObject("Game Camera");
        cam = o->AddComponent<Camera>();
        auto* fit = o->AddComponent<AdaptiveCameraFOV>();
        if (setUp) setUp(*fit);
    }
    FrameLoop::RunFrame(1.0 / 60);
    return cam;
}

}  // namespace

TEST_F(RenderTest, CameraFitMapsTheScreensShapeOnce) {
    struct Case {
        int width, height;
        float orthoSize, fieldOfView;
    };
    // The shape is height divided by width. From 1.7 to 2.1 the size goes linearly from 24 to 30
    // and the field of view from 42 to 55. For 1920 / 1080 = 1.778 the share is 0.0778 / 0.4 =
    // 0.194, giving 24 + 6 * 0.194 = 25.17 and 42 + 13 * 0.194 = 44.53.
    const std::vector<Case> cases = {
        {1080, 2340, 30.0f, 55.0f},               // taller than the range: clamped to 2.1
        {1080, 1920, 25.166666f, 44.527779f},     // 16:9
        {1080, 1836, 24.0f, 42.0f},               // exactly 1.7
        {1200, 1600, 24.0f, 42.0f},               // squatter than the range
        {1000, 1900, 27.0f, 48.5f},               // 1.9, the middle of the range
    };
    for (const Case& c : cases) {
        Camera* cam = FittedCamera(c.width, c.height);
        EXPECT_FLOAT_EQ(cam->OrthographicSize(), c.orthoSize) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(cam->FieldOfView(), c.fieldOfView) << c.width << "x" << c.height;
    }
    // The fit is made once: a later change of screen size is not followed.
    Camera* cam = FittedCamera(1080, 2340);
    // 1600 / 1080 is 1.48, below the range: a fit made again would bring the field of view down to
    // 42.
    Screen::SetSize(1080, 1600);
    FrameLoop::RunFrame(1.0 / 60);
    EXPECT_FLOAT_EQ(cam->FieldOfView(), 55.0f);
}

TEST_F(RenderTest, CameraFitRefusesWhatItCannotMap) {
    LogCapture log;
    Camera* cam = FittedCamera(1080, 1920, [](AdaptiveCameraFOV& f) {
        // Equal ends leave a range of no width, and finding a place within it would divide by
        // zero.
        f._referenseMinAspectRatio = 2;
        f._referenseMaxAspectRatio = 2;
    });
    EXPECT_EQ(log.Count("_referenseMinAspectRatio and _referenseMaxAspectRatio"), 1);
    EXPECT_FLOAT_EQ(cam->FieldOfView(), 60.0f);  // the camera's own value stays

    ResetEngine();
    {
        BuildScope scope;
        CreateObject("No Camera")->AddComponent<AdaptiveCameraFOV>();
    }
    FrameLoop::RunFrame(1.0 / 60);
    EXPECT_EQ(log.Count("no camera on the object"), 1);
}

class RenderBoxTest : public RenderTest {
protected:
    // Builds a root with two children, a camera and a point five units along z, and a RenderBox
    // that refers to both. The references and the texture size are set inside the build scope, so
    // they are in place when the scope closes and the tests can ask for the texture straight away.
    RenderBox* MakeBox(int size = 256) {
        BuildScope scope;
        SceneObject* root = CreateObject("Render Box");
        SceneObject* camObject = World::Get().Create("Box Camera", &root->GetTransform());
        auto* cam = camObject->AddComponent<Camera>();
        cam->SetEnabled(false);  // it draws when the box says so
        SceneObject* point = World::Get().Create("Point", &root->GetTransform());
        point->GetTransform().SetPosition({0, 0, 5});
        auto* box = root->AddComponent<RenderBox>();
        box->_camera = cam;
        box->_point = point;
        box->_textureSize = size;
        return box;
    }
};

TEST_F(RenderBoxTest, MakesItsTextureAtCreationAndGivesItToItsCamera) {
    RenderBox* box = MakeBox();
    ASSERT_TRUE(box->Texture());
    EXPECT_EQ(box->Texture()->Width(), 256);
    EXPECT_EQ(box->Texture()->Height(), 256);
    EXPECT_EQ(box->Texture()->DepthBits(), 16);
    EXPECT_EQ(box->Texture()->Format(), RenderTextureFormat::ARGB32);
    EXPECT_EQ(box->_camera->TargetTexture(), box->Texture());

    // A copy gets a texture of its own, for its own camera.
    SceneObject* copy = Instantiate(box->Object());
    auto* other = copy->GetComponent<RenderBox>();
    ASSERT_TRUE(other->Texture());
    EXPECT_NE(other->Texture(), box->Texture());
    EXPECT_EQ(other->_camera->TargetTexture(), other->Texture());
    // The copy must refer to the camera copied along with it. Sharing the first box's camera would
    // redirect that camera to the copy's texture.
    EXPECT_NE(other->_camera.Get(), box->_camera.Get());

    // Destroyed, it lets the texture go.
    std::weak_ptr<RenderTexture> texture = box->Texture();
    Destroy(&box->Object());
    FrameLoop::RunFrame(1.0 / 60);
    EXPECT_TRUE(texture.expired());
}

TEST_F(RenderBoxTest, BadSizeFallsBackWithAnError) {
    LogCapture log;
    RenderBox* box = MakeBox(-4);
    EXPECT_EQ(box->Texture()->Width(), 256);
    EXPECT_EQ(log.Count("_textureSize -4"), 1);
}

TEST_F(RenderBoxTest, DrawsEveryFrameOnlyWhileActive) {
    RenderBox* box = MakeBox();
    FrameLoop::RunFrame(1.0 / 60);
    // The box's camera is disabled and is the only one this test makes, so what is counted here
    // are draws the box asked for.
    EXPECT_EQ(Profiler::LastFrameCount("Camera.Render"), 0);
    box->SetActive(true);
    FrameLoop::RunFrame(1.0 / 60);
    EXPECT_EQ(Profiler::LastFrameCount("Camera.Render"), 1);
    // The count covers one frame and does not add up, so a second 1 means the box drew again.
    FrameLoop::RunFrame(1.0 / 60);
    EXPECT_EQ(Profiler::LastFrameCount("Camera.Render"), 1);
    box->SetActive(false);
    FrameLoop::RunFrame(1.0 / 60);
    EXPECT_EQ(Profiler::LastFrameCount("Camera.Render"), 0);
}

TEST_F(RenderBoxTest, SetObjectKeepsWorldTurnAndSizeAndTheOldLocalPlace) {
    RenderBox* box = MakeBox();
    SceneObject* item;
    {
        BuildScope scope;
        SceneObject* holder = CreateObject("Holder");
        holder->GetTransform().SetPosition({10, 0, 0});
        holder->GetTransform().SetRotation(AngleAxis(90, {0, 0, 1}));
        holder->GetTransform().SetLocalScale(Vec3(2));
        item = World::Get().Create("Item", &holder->GetTransform());
        item->GetTransform().SetLocalPosition({1, 2, 3});
    }
    // Turn and size in the world are noted before the move, while the holder still contributes its
    // 90 degrees and its scale of 2.
    const Quat rotation = item->GetTransform().Rotation();
    const Vec3 scale = item->GetTransform().LossyScale();
    box->SetObject(item);
    EXPECT_EQ(item->GetTransform().Parent(), &box->_point->GetTransform());
    // The local place is kept as numbers, so the item moves in the world: from (6, 2, 6) under the
    // holder to (1, 2, 8) under the point at (0, 0, 5).
    EXPECT_EQ(item->GetTransform().LocalPosition(), Vec3(1, 2, 3));
    // Two unit quaternions with a dot product of 1 are the same rotation.
    EXPECT_NEAR(glm::dot(item->GetTransform().Rotation(), rotation), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::length(item->GetTransform().LossyScale() - scale), 0.0f, 1e-5f);
}

TEST_F(RenderBoxTest, ClearDestroysEverythingUnderThePoint) {
    RenderBox* box = MakeBox();
    // A Ref tests false once its object is destroyed, so it can be asked afterwards, where a plain
    // pointer would dangle.
    std::vector<Ref<SceneObject>> items;
    for (int i = 0; i < 3; ++i) items.emplace_back(World::Get().Create("Item", &box->_point->GetTransform()));
    World::Get().Create("Grandchild", &items[0]->GetTransform());
    box->Clear();
    // A frame runs before the check, so that the destruction has taken effect.
    FrameLoop::RunFrame(1.0 / 60);
    for (auto& r : items) EXPECT_FALSE(r);
    EXPECT_EQ(box->_point->GetTransform().ChildCount(), 0);
}
