// Particles, the profiler's samplers and the picture measurements tests rely on.
#include <ctime>
#include <filesystem>
#include <thread>

#include "RenderFixture.h"
#include "engine/app/Profiler.h"
#include "engine/random/Random.h"
#include "engine/render/Particles.h"

using namespace render_test;

namespace {

// Steps particle effects through the frame loop by hand, and checks the profiler and the picture
// helpers against numbers that can be worked out beforehand. Effect applies the caller's settings
// before its BuildScope closes; Frames then moves time on, so a particle count depends on the
// number of frames and not on the wall clock. The sampler case spends real time instead, hence its
// bounds rather than exact values. The picture cases draw or write small images whose pixels are
// known.
ParticleSystem* Effect(const std::function<void(ParticleSystem&)>& setUp) {
    BuildScope scope;
    SceneObject* o = CreateObject("effect");
    auto* ps = o->AddComponent<ParticleSystem>();
    setUp(*ps);
    o->AddComponent<ParticleSystemRenderer>();
    return ps;
}

void Frames(int n) {
    for (int i = 0; i < n; ++i) FrameLoop::RunFrame(1.0 / 60);
}

}  // namespace

TEST_F(RenderTest, ParticleBurstsLiveTheirLifeAndStop) {
    ParticleSystem* ps = Effect([](ParticleSystem& p) {
        p.bursts = {{0.0f, 12}, {0.5f, 5}};
        p.startLifetime = {1.0f, 1.0f};
        p.duration = 1.0f;
    });
    EXPECT_EQ(ps->ParticleCount(), 12);  // shown on the first frame already
    Frames(36);                           // 0.6 s
    EXPECT_EQ(ps->ParticleCount(), 17);
    Frames(30);                           // 1.1 s: the first burst is gone
    EXPECT_EQ(ps->ParticleCount(), 5);
    // The one second of emission is over, so the system no longer plays, although five particles
    // of the second burst are still there.
    EXPECT_FALSE(ps->IsPlaying());
    // This reaches 1.6 s. The second burst was born at 0.5 s and lives one second, so it ended at
    // 1.5 s.
    Frames(30);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(RenderTest, ParticlesRepeatWithTheirSeedAndLeaveTheGameRandomAlone) {
    auto run = [](uint32_t seed) {
        ResetEngine();
        Random::InitState(7);
        ParticleSystem* ps = Effect([seed](ParticleSystem& p) {
            p.seed = seed;
            // Half a second at this rate asks for about 50 particles, well over the limit of 30.
            p.rateOverTime = 100;
            p.gravity = 9;
            p.maxParticles = 30;
        });
        Frames(30);
        std::vector<Vec3> where;
        // Positions are copied out because the next run resets the engine that owns the system.
        for (const Particle& p : ps->Particles()) where.push_back(p.position);
        return std::make_pair(where, Random::NextUInt());
    };
    Random::InitState(7);
    // The first number the game's generator gives after seed 7. A run that ends with the same
    // number shows that the particles drew nothing from that generator.
    const uint32_t untouched = Random::NextUInt();
    const auto a = run(3), b = run(3), c = run(4);
    EXPECT_EQ(a.first, b.first);
    EXPECT_NE(a.first, c.first);
    EXPECT_EQ(a.first.size(), 30u);  // capped
    EXPECT_EQ(a.second, untouched);
}

TEST_F(RenderTest, LoopingEffectsBurstEveryCycle) {
    ParticleSystem* ps = Effect([](ParticleSystem& p) {
        p.loop = true;
        p.duration = 0.5f;
        p.bursts = {{0.0f, 3}};
        p.startLifetime = {10.0f, 10.0f};
    });
    // Cycles begin at 0, 0.5 and 1.0 s, and 61 frames end just past the third start: three bursts
    // of 3 make 9. The ten second lifetime keeps any from dying meanwhile.
    Frames(61);  // a little over two cycles
    EXPECT_EQ(ps->ParticleCount(), 9);
    ps->Stop();
    // Another second would have brought more bursts. Stop prevents those but leaves living
    // particles alone; Clear is what removes them.
    Frames(60);
    EXPECT_EQ(ps->ParticleCount(), 9);
    ps->Clear();
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST(ProfilerTest, SamplersSumAFrameAndReportTheLastOne) {
    Profiler::Reset();
    const int id = Profiler::SamplerId("Test.Sample");
    EXPECT_EQ(Profiler::SamplerId("Test.Sample"), id);
    Profiler::SampleCpu("Test.Sample");
    for (int i = 0; i < 2; ++i) {
        ProfileScope outer(id);
        ProfileScope nested(id);  // the same sampler inside itself counts once
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(Profiler::LastFrameCount("Test.Sample"), 0);  // the frame is not over
    Profiler::EndFrame();
    EXPECT_EQ(Profiler::LastFrameCount("Test.Sample"), 2);
    // Two sleeps of at least 2 ms each add up within the frame.
    EXPECT_GE(Profiler::LastFrameMilliseconds("Test.Sample"), 4.0);
    // Sleeping is not CPU work.
    EXPECT_LT(Profiler::LastFrameCpuMilliseconds("Test.Sample"), 2.0);
    {
        // Work is.
        ProfileScope busy(id);
        // Waits for a millisecond of processor time rather than elapsed time, so the scope holds
        // real work even if the thread is interrupted.
        const std::clock_t start = std::clock();
        while (std::clock() - start < CLOCKS_PER_SEC / 1000) {
        }
    }
    Profiler::EndFrame();
    EXPECT_GT(Profiler::LastFrameCpuMilliseconds("Test.Sample"), 0.5);
    // A frame without samples reports zero instead of keeping the previous frame's value.
    Profiler::EndFrame();
    EXPECT_EQ(Profiler::LastFrameNanoseconds("Test.Sample"), 0);
    EXPECT_EQ(Profiler::LastFrameNanoseconds("No.Such.Sampler"), 0);
    EXPECT_GT(Profiler::TotalReservedMemory(), 0);
}

TEST_F(RenderTest, FrameAndCameraSamplersRecordEveryFrame) {
    Camera* cam;
    {
        BuildScope scope;
        cam = MakeCamera(5);
        Put(Box(), Flat(kRed), {0, 0, 0});
    }
    FrameLoop::SetRenderHook(RenderFrameHook);
    FrameLoop::RunFrame(1.0 / 60);
    EXPECT_GT(Profiler::LastFrameNanoseconds("PlayerLoop"), 0);
    EXPECT_EQ(Profiler::LastFrameCount("Camera.Render"), 1);
    // A camera drawn on demand adds a pass to the frame.
    struct Extra : ComponentT<Extra> {
        Ref<Camera> camera;
        void OnLateUpdate() override { camera->Render(); }
    };
    CreateObject("extra")->AddComponent<Extra>()->camera = cam;
    FrameLoop::RunFrame(1.0 / 60);
    // One pass comes from the render hook and one from the component. A count that ran on across
    // frames would give 3.
    EXPECT_EQ(Profiler::LastFrameCount("Camera.Render"), 2);
}

TEST(ImageTest, RegionsAndConnections) {
    // Two red squares, one joined to a third by a red line, and a red speck too small to count.
    Picture img(40, 20, Color::Black());
    // Both corners are included, so 1 to 6 each way is 36 pixels. The colour is slightly off pure
    // red, which makes the searches below use their tolerance.
    auto fill = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) img.Set(x, y, {0.95f, 0.05f, 0.0f, 1});
    };
    fill(1, 1, 6, 6);
    fill(10, 1, 15, 6);
    fill(25, 10, 30, 15);
    fill(15, 4, 27, 4);  // the line from the second square to the third
    fill(27, 4, 27, 10);
    fill(35, 18, 36, 18);
    const auto regions = FindColorRegions(img, {1, 0, 0, 1});
    ASSERT_EQ(regions.size(), 2u);
    // Regions come largest first: the two joined squares with their line have 36 + 36 + 17 pixels,
    // the lone square 36.
    EXPECT_GT(regions[0].pixels, regions[1].pixels);
    EXPECT_EQ(regions[1].minX, 1);
    EXPECT_EQ(regions[1].maxY, 6);
    // With a minimum of one pixel the speck counts too.
    EXPECT_EQ(CountColorRegions(img, {1, 0, 0, 1}, kDefaultColorTolerance, 1), 3);
    EXPECT_EQ(CountColorRegions(img, {0, 0, 1, 1}), 0);
    EXPECT_TRUE(ColorConnects(img, {1, 0, 0, 1}, {12, 3}, {28, 12}));
    EXPECT_FALSE(ColorConnects(img, {1, 0, 0, 1}, {3, 3}, {28, 12}));
    // A point outside the picture connects to nothing.
    EXPECT_FALSE(ColorConnects(img, {1, 0, 0, 1}, {3, 3}, {99, 99}));
    // The line adds 17 pixels of its own: 11 + 6, without those that lie inside the squares it
    // joins. The speck adds the last 2.
    EXPECT_EQ(CountColorPixels(img, {1, 0, 0, 1}), 36 * 3 + 11 + 6 + 2);
}

TEST(ImageTest, PngRoundTripAndErrorsNameTheFile) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tether-image-test";
    Picture img(3, 2, Color::White());
    img.Set(0, 0, {1, 0, 0, 1});  // top left
    std::string error;
    // Nothing here creates the folders, so WritePng has to make the missing ones itself.
    ASSERT_TRUE(WritePng(dir / "deep" / "a.png", img, error)) << error;
    Picture back;
    ASSERT_TRUE(ReadPng(dir / "deep" / "a.png", back, error)) << error;
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.rgba, img.rgba);
    EXPECT_FALSE(ReadPng(dir / "missing.png", back, error));
    EXPECT_NE(error.find("missing.png"), std::string::npos);
    EXPECT_FALSE(WritePng(dir / "empty.png", Picture(), error));
    EXPECT_NE(error.find("empty.png"), std::string::npos);
    std::filesystem::remove_all(dir);
}
