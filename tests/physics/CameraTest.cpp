// Screen and world through cameras, in both projections.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Fixture.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"

namespace {

using engine::Camera;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

class CameraTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The expected numbers rest on this portrait size: the centre is (540, 960) and the aspect
        // 1080 / 1920 = 0.5625.
        engine::Screen::SetSize(1080, 1920);
    }
    static Camera* MakeCamera(const char* name, Vec3 position, Vec3 euler, bool ortho, bool main = true) {
        engine::BuildScope scope;
        engine::SceneObject* o = engine::CreateObject(name);
        o->GetTransform().SetPosition(position);
        o->GetTransform().SetEulerAngles(euler);
        auto* c = o->AddComponent<Camera>();
        c->IsMain = main;
        c->SetOrthographic(ortho);
        // Both projections get their size, whichever is in use. Up from the view axis that means
        // 25 degrees in perspective and 8 units in orthographic.
        c->SetFieldOfView(50);
        c->SetOrthographicSize(8);
        return c;
    }
};

void ExpectNear(const Vec3& a, const Vec3& b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

struct Placement {
    const char* what;
    Vec3 position, euler;
    bool ortho;
};
// Both projections appear once looking straight ahead and once rotated, because swapped or wrongly
// signed axes can go unnoticed while the camera is unrotated.
const std::vector<Placement> kPlacements = {
    {"perspective, looking at the board", {0, 0, -20}, {0, 0, 0}, false},
    {"perspective, turned and tilted", {3, -2, -15}, {20, -35, 10}, false},
    {"orthographic, looking at the board", {1, 2, -20}, {0, 0, 0}, true},
    {"orthographic, turned", {0, 5, -10}, {30, 45, 0}, true},
};

TEST_F(CameraTest, ScreenAndWorldPointsRoundTripInBothProjections) {
    // x and y are pixels and z is the depth in front of the camera. The last point lies off the
    // screen, since the mapping is not limited to visible pixels.
    const std::vector<Vec3> screen = {{0, 0, 1}, {540, 960, 20}, {1080, 1920, 7.5f}, {100, 1700, 42}, {-50, 2500, 3}};
    const std::vector<Vec3> world = {{0, 0, 0}, {4, -3, 0}, {-7, 12, 5}, {1, 1, 60}};
    for (const Placement& s : kPlacements) {
        SCOPED_TRACE(s.what);
        engine::ResetEngine();
        Camera* cam = MakeCamera("cam", s.position, s.euler, s.ortho);
        for (const Vec3& p : screen) ExpectNear(cam->WorldToScreenPoint(cam->ScreenToWorldPoint(p)), p, 2e-3f);
        for (const Vec3& w : world) ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(w)), w, 2e-4f);
        // The matrices the renderer draws with agree: a world point lands on its pixel.
        const Vec3 target = cam->ScreenToWorldPoint({100, 1700, 42});
        Vec4 clip = cam->ProjectionMatrix() * cam->ViewMatrix() * Vec4(target, 1);
        // Dividing by w gives −1 to 1 across the screen; adding 1, halving and multiplying by the
        // size gives pixels. Pixel 100 of 1080 corresponds to about −0.815.
        EXPECT_NEAR((clip.x / clip.w + 1) * 0.5f * 1080, 100, 1e-2f);
        EXPECT_NEAR((clip.y / clip.w + 1) * 0.5f * 1920, 1700, 1e-2f);
        // The near plane must land at depth −1 and the far plane at 1 after the division, the
        // range the projection matrix uses.
        clip = cam->ProjectionMatrix() * cam->ViewMatrix() * Vec4(cam->ScreenToWorldPoint({5, 5, cam->NearClipPlane()}), 1);
        EXPECT_NEAR(clip.z / clip.w, -1.0f, 1e-4f);
        clip = cam->ProjectionMatrix() * cam->ViewMatrix() * Vec4(cam->ScreenToWorldPoint({5, 5, cam->FarClipPlane()}), 1);
        EXPECT_NEAR(clip.z / clip.w, 1.0f, 1e-3f);
    }
}

TEST_F(CameraTest, ScreenEdgesMapToTheViewVolume) {
    // Looking along +z from z = -20: the board at depth 20, x to the right and y up on screen.
    Camera* persp = MakeCamera("persp", {0, 0, -20}, {0, 0, 0}, false);
    // Half the visible height at depth 20, from half of the 50 degree field of view: 20 × tan 25°
    // ≈ 9.33. Times the aspect, half the width is about 5.25.
    const float top = 20 * std::tan(glm::radians(25.0f));
    const float aspect = 1080.0f / 1920.0f;
    ExpectNear(persp->ScreenToWorldPoint({540, 960, 20}), {0, 0, 0}, 1e-5f);
    ExpectNear(persp->ScreenToWorldPoint({1080, 1920, 20}), {top * aspect, top, 0}, 1e-4f);
    ExpectNear(persp->ScreenToWorldPoint({0, 0, 20}), {-top * aspect, -top, 0}, 1e-4f);
    // 5 − (−20) = 25 units ahead; the point at −30 below is 10 units behind, so its depth is
    // negative.
    EXPECT_NEAR(persp->WorldToScreenPoint({0, 0, 5}).z, 25.0f, 1e-5f) << "depth along the forward axis";
    EXPECT_LT(persp->WorldToScreenPoint({0, 0, -30}).z, 0.0f) << "behind";
    // Depth is 0 here, where a plain perspective division would give infinity.
    EXPECT_TRUE(std::isfinite(persp->WorldToScreenPoint({3, 0, -20}).x)) << "in the camera's plane";

    Camera* ortho = MakeCamera("ortho", {1, 2, -20}, {0, 0, 0}, true);
    // Half the height is 8 and half the width 8 × 0.5625 = 4.5, whatever the depth. From the
    // camera at (1, 2) the top right corner is therefore (5.5, 10).
    ExpectNear(ortho->ScreenToWorldPoint({1080, 1920, 20}), {1 + 8 * aspect, 10, 0}, 1e-4f);
    ExpectNear(ortho->ScreenToWorldPoint({0, 960, 3}), {1 - 8 * aspect, 2, -17}, 1e-4f);
    EXPECT_FLOAT_EQ(ortho->Aspect(), aspect);

    // Turned half round about y: screen right is world -x.
    Camera* back = MakeCamera("back", {0, 0, 20}, {0, 180, 0}, false);
    EXPECT_LT(back->ScreenToWorldPoint({1080, 960, 20}).x, 0.0f);
    ExpectNear(back->ScreenToWorldPoint({540, 960, 20}), {0, 0, 0}, 1e-4f);
}

TEST_F(CameraTest, RaysThroughScreenPointsStartOnTheNearPlane) {
    for (const Placement& s : kPlacements) {
        SCOPED_TRACE(s.what);
        engine::ResetEngine();
        Camera* cam = MakeCamera("cam", s.position, s.euler, s.ortho);
        const Vec3 forward = cam->GetTransform().Forward();
        for (Vec2 p : {Vec2(540, 960), Vec2(10, 1900), Vec2(1000, 30)}) {
            engine::Ray ray = cam->ScreenPointToRay(p);
            EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
            ExpectNear(ray.origin, cam->ScreenToWorldPoint(Vec3(p, cam->NearClipPlane())), 1e-4f);
            // Every point along it shows at the same pixel.
            const Vec3 far = ray.GetPoint(30);
            const Vec3 back = cam->WorldToScreenPoint(far);
            EXPECT_NEAR(back.x, p.x, 2e-2f);
            EXPECT_NEAR(back.y, p.y, 2e-2f);
            // Orthographic rays run parallel to the view direction; in perspective the one through
            // the centre does, which is checked after the loop.
            if (s.ortho) ExpectNear(ray.direction, forward, 1e-5f);
        }
        ExpectNear(cam->ScreenPointToRay(Vec2(540, 960)).direction, forward, 1e-5f);
    }
}

TEST_F(CameraTest, TheMainCameraIsTheFirstEnabledOneMarkedMain) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* ui = MakeCamera("ui", {0, 0, 0}, {0, 0, 0}, true, false);
    EXPECT_EQ(Camera::Main(), nullptr) << "not marked";
    Camera* game = MakeCamera("game", {0, 0, -10}, {0, 0, 0}, false);
    // Also marked main, but made after game, so it is next in line.
    Camera* spare = MakeCamera("spare", {0, 0, -10}, {0, 0, 0}, false);
    EXPECT_EQ(Camera::Main(), game);
    game->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), spare);
    spare->Object().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr) << "hidden";
    game->SetEnabled(true);
    EXPECT_EQ(Camera::Main(), game);
    // ui is listed without being marked main, while spare is left out because its object is
    // inactive.
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{ui, game}));
    engine::Destroy(&game->Object());
    // One frame runs between Destroy and the lookup. With game gone and spare inactive, the camera
    // left is the unmarked ui.
    Frames(1);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, TheRendererDrawsEveryEnabledCamera) {
    Camera* a = MakeCamera("a", {0, 0, -10}, {0, 0, 0}, false);
    // Not marked main, yet counted: drawing does not depend on the mark.
    MakeCamera("b", {0, 0, -10}, {0, 0, 0}, true, false)->Depth = 1;
    engine::RenderWorld::Get().RenderFrame();
    EXPECT_EQ(engine::RenderWorld::Get().FrameStats().cameras, 2);
    a->SetEnabled(false);
    engine::RenderWorld::Get().RenderFrame();
    EXPECT_EQ(engine::RenderWorld::Get().FrameStats().cameras, 1);
    const engine::CameraView v = a->View();
    EXPECT_EQ(v.pixelWidth, 1080);
    EXPECT_EQ(v.forward, Vec3(0, 0, 1));
    EXPECT_EQ(v.target, nullptr);
}

TEST_F(CameraTest, BadSettingsAreRefusedAndNameTheCamera) {
    Camera* cam = MakeCamera("Game Camera", {0, 0, -10}, {0, 0, 0}, false);
    // Set first because two cases below depend on them: near 200 lies beyond far 100, and far 0.1
    // lies before near 0.3.
    cam->SetNearClipPlane(0.3f);
    cam->SetFarClipPlane(100);
    struct Case {
        const char* what;
        void (*act)(Camera*);
    };
    const std::vector<Case> cases = {
        {"NaN field of view", [](Camera* c) { c->SetFieldOfView(NAN); }},
        {"straight angle", [](Camera* c) { c->SetFieldOfView(180); }},
        {"zero field of view", [](Camera* c) { c->SetFieldOfView(0); }},
        {"negative size", [](Camera* c) { c->SetOrthographicSize(-1); }},
        {"infinite size", [](Camera* c) { c->SetOrthographicSize(INFINITY); }},
        {"near at zero", [](Camera* c) { c->SetNearClipPlane(0); }},
        {"near beyond far", [](Camera* c) { c->SetNearClipPlane(200); }},
        {"far before near", [](Camera* c) { c->SetFarClipPlane(0.1f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.entries.clear();
        c.act(cam);
        // One error per refused call. The assert also guards reading entries[0] in the next line.
        ASSERT_EQ(log.Count(engine::LogType::Error), 1);
        EXPECT_NE(log.entries[0].second.find("'Game Camera'"), std::string::npos);
    }
    // All cases act on the same camera, so these final values show that none of them left a trace.
    EXPECT_EQ(cam->FieldOfView(), 50.0f);
    EXPECT_EQ(cam->OrthographicSize(), 8.0f);
    EXPECT_EQ(cam->NearClipPlane(), 0.3f);
    EXPECT_EQ(cam->FarClipPlane(), 100.0f);
}

}  // namespace
