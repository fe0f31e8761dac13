#pragma once
// Shared set-up of the renderer's tests: a fresh engine per case, a camera looking along +z, flat
// coloured objects whose pixels are exactly their colour, and for the GL cases an offscreen
// renderer and a way to take the frame's picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/FrameLoop.h"
#include "engine/app/Window.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Picture.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Renderer.h"

namespace render_test {

using namespace engine;

// A box of half-size `h`, clockwise seen from outside.
inline MeshPtr Box(float h = 0.5f, const char* name = "box") {
    auto m = std::make_shared<Mesh>(name);
    const Vec3 c[8] = {{-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h},
                       {-h, -h, h},  {-h, h, h},  {h, h, h},  {h, -h, h}};
    m->vertices.assign(c, c + 8);
    // Front (-z), back, left, right, bottom, top.
    m->indices = {0, 1, 2, 0, 2, 3, 7, 6, 5, 7, 5, 4, 4, 5, 1, 4, 1, 0,
                  3, 2, 6, 3, 6, 7, 4, 0, 3, 4, 3, 7, 1, 5, 6, 1, 6, 2};
    m->RecalculateNormals();
    m->MarkModified();
    return m;
}

// A flat square facing the camera, split into `n` x `n` cells (4 n^2 ... vertices), so tests
// can pick a size either side of the renderer's merge limit.
inline MeshPtr Grid(int n, float h = 0.5f, const char* name = "grid") {
    auto m = std::make_shared<Mesh>(name);
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            m->vertices.emplace_back(-h + 2 * h * x / n, -h + 2 * h * y / n, 0);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            uint32_t a = static_cast<uint32_t>(y * (n + 1) + x), b = a + static_cast<uint32_t>(n + 1);
            m->indices.insert(m->indices.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    m->normals.assign(m->vertices.size(), Vec3(0, 0, -1));
    m->MarkModified();
    return m;
}

inline MaterialPtr Flat(const Color& c, const char* name = "flat") {
    auto m = Material::Create("Unlit", name);
    m->SetColor(Material::kAlbedoColor, c);
    return m;
}

inline const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kYellow{1, 1, 0, 1},
    kMagenta{1, 0, 1, 1}, kCyan{0, 1, 1, 1};

inline MeshRenderer* Put(const MeshPtr& mesh, const MaterialPtr& material, Vec3 at, float scale = 1,
                         Transform* parent = nullptr) {
    SceneObject* o = World::Get().Create(mesh->name, parent);
    o->GetTransform().SetPosition(at);
    o->GetTransform().SetLocalScale(Vec3(scale));
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->SetSharedMaterial(material);
    return r;
}

// An orthographic camera at z = -10 showing `halfHeight` world units up and down, clearing to
// black.
inline Camera* MakeCamera(float halfHeight = 5, bool main = true) {
    SceneObject* o = CreateObject("Camera");
    o->GetTransform().SetPosition(Vec3(0, 0, -10));
    auto* c = o->AddComponent<Camera>();
    c->IsMain = main;
    c->SetOrthographic(true);
    c->SetOrthographicSize(halfHeight);
    c->ClearFlags = CameraClear::SolidColor;
    c->BackgroundColor = Color::Black();
    return c;
}

// Collects what the engine log says during a case.
class LogCapture : public LogHandler {
public:
    LogCapture() { SetLogHandler(this); }
    ~LogCapture() override { SetLogHandler(nullptr); }
    void LogFormat(LogType, const Object*, std::string_view message) override { lines.emplace_back(message); }
    void LogException(const std::exception_ptr& e, const Object*) override { lines.push_back(DescribeException(e)); }
    int Count(const std::string& part) const {
        int n = 0;
        for (const std::string& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }
    std::vector<std::string> lines;
};

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngine();
        Screen::SetSize(200, 200);
    }
    void TearDown() override { ResetEngine(); }
};

class GLRenderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        std::string error;
        gl_ = OffscreenRenderer::Start(error);
        ASSERT_TRUE(gl_) << "the GL renderer must start under Mesa: " << error;
    }
    void TearDown() override {
        RenderTest::TearDown();
        gl_.reset();
    }
    Picture Shot() {
        Picture img;
        EXPECT_TRUE(gl_->Capture(img));
        return img;
    }
    // The pixel a world point lands on, rows from the top.
    static Vec2i PixelOf(const Camera& c, Vec3 world) {
        Vec3 s = c.WorldToScreenPoint(world);
        return {static_cast<int>(s.x), c.PixelHeight() - 1 - static_cast<int>(s.y)};
    }
    std::unique_ptr<OffscreenRenderer> gl_;
};

}  // namespace render_test
