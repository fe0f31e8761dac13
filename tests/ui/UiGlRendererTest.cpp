// The GL pass, drawn into an offscreen framebuffer and read back. Runs with SDL's offscreen
// driver (no X server needed) or under Xvfb; skipped where no GL 3.3 context can be made.
#include "engine/render/gl/GlApi.h"
#include <SDL2/SDL.h>

#include <cstdlib>

#include "UiFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGlRenderer.h"

using namespace engine;
using uitest::UiTest;

namespace {

constexpr int kW = 200, kH = 100;

class GlTarget {
public:
    bool Start(std::string& error) {
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return false;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window_ = SDL_CreateWindow("ui test", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_) {
            error = SDL_GetError();
            return false;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            error = SDL_GetError();
            return false;
        }
        // Our own framebuffer: its size and format do not depend on the driver's window.
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(1, &colour_);
        glBindRenderbuffer(GL_RENDERBUFFER, colour_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kW, kH);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            error = "framebuffer incomplete";
            return false;
        }
        return true;
    }
    std::vector<uint8_t> Read() const {
        std::vector<uint8_t> px(kW * kH * 4);
        glFinish();
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    }
    // One target for the whole run, never torn down: closing the last GL window unloads the
    // driver, and the leak checker could then no longer tell the driver's few bytes from ours.
    static GlTarget* Shared(std::string& error) {
        static GlTarget* target = nullptr;
        static std::string failure;
        if (!target && failure.empty()) {
            auto* t = new GlTarget;
            if (t->Start(failure)) target = t;
        }
        error = failure;
        if (target) glBindFramebuffer(GL_FRAMEBUFFER, target->fbo_);
        return target;
    }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GLuint fbo_ = 0, colour_ = 0;
};

Color32 At(const std::vector<uint8_t>& px, int x, int y) {
    const uint8_t* p = &px[(static_cast<size_t>(y) * kW + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Each case draws into the shared GL target at the test's size, or is skipped without GL.
class UiGlRendererTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        std::string error;
        target_ = GlTarget::Shared(error);
        if (!target_) GTEST_SKIP() << "no GL 3.3 context: " << error;
        Screen::SetSize(kW, kH);
    }
    GlTarget& Gl() { return *target_; }

private:
    GlTarget* target_ = nullptr;
};

TEST_F(UiGlRendererTest, DrawsImagesMasksAndTextOverTheFrame) {
    GlTarget& gl = Gl();

    SceneObject* canvas = MakeCanvas();
    Box(canvas, "red", 10, 10, 50, 50)->AddComponent<Image>()->SetColor({1, 0, 0, 1});
    SceneObject* mask = Box(canvas, "mask", 100, 10, 40, 40);
    mask->AddComponent<RectMask>();
    Box(mask, "green", -10, -10, 80, 80)->AddComponent<Image>()->SetColor({0, 1, 0, 1});
    Box(canvas, "glass", 160, 60, 30, 30)->AddComponent<Image>()->SetColor({0, 0, 1, 0.5f});
    UiImage checker;
    checker.width = checker.height = 2;
    checker.rgba = {255, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0, 255};
    Box(canvas, "sprite", 70, 60, 20, 20)->AddComponent<Image>()->SetSprite(Sprites::Register("gl checker", checker));
    auto* label = Box(canvas, "label", 10, 62, 55, 36)->AddComponent<Text>();
    label->SetFontSize(30);
    label->SetText("<color=#FFFFFFFF>HI</color>");
    Frames(1);

    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    UiGlRenderer renderer;
    ASSERT_TRUE(renderer.Init());
    renderer.RenderFrame({kW, kH});
    const std::vector<uint8_t> px = gl.Read();
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    struct Probe {
        const char* what;
        int x, y;
        Color32 expected;
    };
    const Probe probes[] = {
        {"the red image", 35, 35, {255, 0, 0, 255}},
        {"outside everything", 5, 5, {0, 0, 0, 255}},
        {"green inside its mask", 120, 30, {0, 255, 0, 255}},
        {"green cut by its mask", 95, 5, {0, 0, 0, 255}},
        {"green cut on the far side", 145, 55, {0, 0, 0, 255}},
        {"half-transparent blue over black", 175, 75, {0, 0, 128, 255}},
        {"the sprite's yellow corner", 74, 64, {255, 255, 0, 255}},
        {"the sprite's black corner", 85, 64, {0, 0, 0, 255}},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        const Color32 c = At(px, p.x, p.y);
        EXPECT_NEAR(c.r, p.expected.r, 2);
        EXPECT_NEAR(c.g, p.expected.g, 2);
        EXPECT_NEAR(c.b, p.expected.b, 2);
    }
    int lit = 0, outside = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Color32 c = At(px, x, y);
            const bool white = c.r > 200 && c.g > 200 && c.b > 200;
            const bool inLabel = x >= 10 && x < 65 && y >= 62 && y < 98;
            lit += white && inLabel;
            outside += white && !inLabel;
        }
    EXPECT_GT(lit, 100);  // "HI" at 30 pixels is mostly solid strokes
    EXPECT_EQ(outside, 0);

    // The pass leaves the state it found.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    renderer.Shutdown();
}

// Images that can be made again live on the GPU only once drawn; a new renderer (a new GL
// context) draws them just the same, made afresh. Images without a source, or changed in place
// (the glyph atlas), keep their pixels.
TEST_F(UiGlRendererTest, ImagesWithASourceLetTheirPixelsGoOnceUploadedAndAreRemadeForANewRenderer) {
    GlTarget& gl = Gl();

    auto halves = [] {
        UiImage img;
        img.width = 2;
        img.height = 1;
        img.rgba = {255, 0, 0, 255, 0, 0, 255, 255};  // red, blue
        return img;
    };
    const Sprite made = Sprites::Register("remade halves", halves(), {}, halves);
    const Sprite kept = Sprites::Register("kept halves", halves());
    const Sprite edited = Sprites::Register("edited halves", halves(), {}, halves);
    UiImage* changed = UiTextures::Edit(edited.texture);
    ASSERT_TRUE(changed);
    changed->rgba[0] = 0, changed->rgba[1] = 255;  // its red half turned green

    SceneObject* canvas = MakeCanvas();
    Box(canvas, "made", 10, 10, 40, 40)->AddComponent<Image>()->SetSprite(made);
    Box(canvas, "kept", 80, 10, 40, 40)->AddComponent<Image>()->SetSprite(kept);
    Box(canvas, "edited", 150, 10, 40, 40)->AddComponent<Image>()->SetSprite(edited);
    Frames(1);

    auto draw = [&] {
        glDisable(GL_BLEND);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        UiGlRenderer renderer;
        EXPECT_TRUE(renderer.Init());
        renderer.RenderFrame({kW, kH});
        std::vector<uint8_t> px = gl.Read();
        renderer.Shutdown();
        return px;
    };
    const std::vector<uint8_t> first = draw();
    EXPECT_FALSE(UiTextures::HoldsPixels(made.texture)) << "uploaded, and its source can make it again";
    EXPECT_TRUE(UiTextures::HoldsPixels(kept.texture));
    EXPECT_TRUE(UiTextures::HoldsPixels(edited.texture));
    const Color32 left = At(first, 15, 30), right = At(first, 45, 30);
    EXPECT_EQ(left.r, 255);
    EXPECT_EQ(right.b, 255);
    EXPECT_EQ(At(first, 155, 30).g, 255) << "the edited image shows its change";

    const std::vector<uint8_t> again = draw();
    EXPECT_EQ(again, first);
    const UiImage* remade = UiTextures::Find(made.texture);
    ASSERT_TRUE(remade);
    EXPECT_EQ(remade->rgba, halves().rgba);
}

}  // namespace
