// Navigation agents on a baked floor: paths around each other's holes, arrivals, unreachable and
// unusable targets, the steering's speed, and the service's surface over a level's life.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/Services/Services.h"
#include "core/Services/ServicesEvents.h"
#include "engine/app/FrameLoop.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics3d/Collider.h"
#include "lib/Navigation/Bot.h"
#include "lib/Navigation/CharacterHelper.h"
#include "lib/Navigation/NavigationService.h"

using namespace engine;

namespace {

// A layer index, not a mask: the service gets 1 << 9, which is 512.
constexpr int kGround = 9;
constexpr double kFrame = 1.0 / 60;

// Keeps the messages logged while it exists, without their type. Tests declare it after baking, so
// that they can expect an exact number of lines from the walk itself.
class Lines : public LogHandler {
public:
    Lines() { SetLogHandler(this); }
    ~Lines() override { SetLogHandler(nullptr); }
    void LogFormat(LogType, const Object*, std::string_view message) override { lines.emplace_back(message); }
    void LogException(const std::exception_ptr&, const Object*) override {}
    std::vector<std::string> lines;
};

// Gives each test a fresh engine, a floor and a service that bakes the floor's layer. The box is 1
// high and centred at -0.5, so its top lies at height 0, and it reaches from -6 to 6 in x and z.
class NavigationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngine();
        BuildScope scope;
        SceneObject* floor = CreateObject("Floor");
        floor->SetLayer(kGround);
        floor->GetTransform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({12, 1, 12});
        service = CreateObject("NavigationService")->AddComponent<NavigationService>();
        service->_layerMask = 1 << kGround;
    }
    void TearDown() override { ResetEngine(); }

    // Places a bot facing +x unless told otherwise and sets up its obstacle. The tests make their
    // bots first and bake afterwards. The facing must not be a zero vector, as it is turned into a
    // rotation.
    Bot* MakeBot(const char* name, Vec3 at, Vec3 facing = {1, 0, 0}) {
        BuildScope scope;
        SceneObject* o = CreateObject(name);
        o->GetTransform().SetPosition(at);
        o->GetTransform().SetRotation(LookRotation(facing));
        auto* bot = o->AddComponent<Bot>();
        bot->SetUpObstacle();
        return bot;
    }

    NavigationService* service = nullptr;
};

// Distance on the ground plane alone, so a difference in height does not count.
float Across(Vec3 a, Vec3 b) { return glm::distance(Vec2(a.x, a.z), Vec2(b.x, b.z)); }

}  // namespace

TEST_F(NavigationTest, ABotWalksAroundAnotherBotsHoleAndLogsItsArrival) {
    Bot* walker = MakeBot("Walker", {-4, 0, 0});
    Bot* stander = MakeBot("Stander", {0, 0, 0});
    service->Bake();
    FrameLoop::RunFrame(kFrame);
    Lines log;
    int arrivals = 0;
    struct Count {
        int* n;
        void Arrived() { ++*n; }
    } count{&arrivals};
    walker->OnGotPosition += Bind(&count, &Count::Arrived);
    ASSERT_TRUE(walker->GoTo(Vec3(4, 0, 0)));
    // Larger than any distance on the floor, whose diagonal is about 17, so the first frame
    // replaces it.
    float closest = 100;
    // At most 600 frames, ten seconds of game time, so a bot that never arrives fails the test
    // instead of hanging it. The way is 8 units long and the full speed is 5.
    for (int frame = 0; frame < 600 && arrivals == 0; ++frame) {
        FrameLoop::RunFrame(kFrame);
        closest = std::min(closest, Across(walker->GetTransform().Position(), stander->GetTransform().Position()));
    }
    // Done before the assertion, which returns from the test on failure and would leave the event
    // bound to a local.
    walker->OnGotPosition -= Bind(&count, &Count::Arrived);
    ASSERT_EQ(arrivals, 1);
    EXPECT_FALSE(walker->IsMoving);
    EXPECT_LT(Across(walker->GetTransform().Position(), {4, 0, 0}), 1.5f);
    // Kept out of the other's hole: its radius and the agent radius, less a voxel.
    EXPECT_GT(closest, stander->_carveSettings.Radius + 0.5f - 0.2f);
    ASSERT_EQ(log.lines.size(), 1u);
    // The line gives the target with two decimals, not the spot where the bot stopped.
    EXPECT_EQ(log.lines[0], "Log: Walker got Position (4.00, 0.00, 0.00)");
}

TEST_F(NavigationTest, WithNoPathTheBotStaysIdleKeepsItsCornersAndLogsNothingAndABadTargetWarnsOnce) {
    Bot* bot = MakeBot("Bot", {-4, 0, 0});
    service->Bake();
    Lines log;
    // Off the mesh, with no earlier path to fall back on.
    EXPECT_FALSE(bot->GoTo(Vec3(40, 0, 40)));
    EXPECT_FALSE(bot->IsMoving);
    EXPECT_TRUE(bot->Points().empty());
    ASSERT_TRUE(bot->GoTo(Vec3(4, 0, 2)));
    // A copy, so it can show later that failed attempts left the bot's own corners untouched.
    const std::vector<Vec3> corners = bot->Points();
    // Carried off the mesh: no attempt (ahead, right, behind) finds a start.
    bot->GetTransform().SetPosition({30, 0, 30});
    EXPECT_FALSE(bot->GoTo(Vec3(4, 0, -2)));
    EXPECT_FALSE(bot->IsMoving);
    EXPECT_EQ(bot->Points(), corners);
    EXPECT_TRUE(log.lines.empty());

    // Back on the mesh, so the target alone is to blame for the failures that follow.
    bot->GetTransform().SetPosition({-4, 0, 0});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(bot->GoTo(Vec3(nan, 0, 0)));
    EXPECT_EQ(bot->Points(), corners);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("NavigationAgentBase on \"Bot\": the target position is not a number"),
              std::string::npos)
        << log.lines[0];
    // The bot still has the corners of its earlier path, yet it must not start to walk along them.
    for (int frame = 0; frame < 5; ++frame) FrameLoop::RunFrame(kFrame);
    EXPECT_EQ(bot->GetTransform().Position(), Vec3(-4, 0, 0));
}

TEST_F(NavigationTest, AnAlignedBotEasesUpToItsSpeedAndOneFacingAwayTurnsOnTheSpot) {
    // Each step moves the speed 2 x dt of the way towards 5: about 2.0 after 15 steps at 60 a second.
    Bot* aligned = MakeBot("Aligned", {-4, 0, -3}, {1, 0, 0});
    Bot* away = MakeBot("Away", {-4, 0, 3}, {-1, 0, 0});
    service->Bake();
    ASSERT_TRUE(aligned->GoTo(Vec3(4, 0, -3)));
    ASSERT_TRUE(away->GoTo(Vec3(4, 0, 3)));
    // UpdateAgent is called directly rather than through frames, so both bots get exactly fifteen
    // equal steps.
    for (int step = 0; step < 15; ++step) {
        aligned->UpdateAgent(static_cast<float>(kFrame));
        away->UpdateAgent(static_cast<float>(kFrame));
    }
    // Each step leaves 29/30 of the gap to 5. The speed is about 0.17 after one step and 0.33
    // after two; after fifteen, 0.60 of the gap remains, which gives 1.99.
    EXPECT_NEAR(aligned->CurrentSpeed(), 5 * (1 - std::pow(1 - 2 * kFrame, 15)), 1e-3);
    EXPECT_NEAR(aligned->CurrentSpeed(), 2.0f, 0.02f);
    EXPECT_GT(aligned->GetTransform().Position().x, -4.2f + 0.3f);
    // Fifteen steps of turning from straight behind: not yet within 60 degrees, so not moved.
    EXPECT_EQ(away->GetTransform().Position(), Vec3(-4, 0, 3));
    EXPECT_EQ(away->CurrentSpeed(), 0);
    // It does come round, and then goes.
    int steps = 15;
    // An exact comparison works because a bot that only turns keeps its position unchanged. The
    // limit of 600 ends the loop if it never sets off.
    while (away->GetTransform().Position() == Vec3(-4, 0, 3) && steps < 600) {
        away->UpdateAgent(static_cast<float>(kFrame));
        ++steps;
    }
    EXPECT_LT(steps, 120);
    // The target lies towards +x, and 0.5 is the cosine of 60 degrees: the bot set off only once
    // it was within that angle.
    EXPECT_GT(away->GetTransform().Forward().x, 0.5f);
}

TEST_F(NavigationTest, TheServiceKeepsOneSurfaceUntilTheLevelGoesAndAnnouncesEveryBuild) {
    EXPECT_EQ(Services::Navigation(), service);
    int baked = 0;
    struct Count {
        int* n;
        void Baked() { ++*n; }
    } count{&baked};
    service->OnBaked() += Bind(&count, &Count::Baked);
    service->Bake();
    NavMeshSurface* first = service->Surface();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Object().Name(), NavigationService::SURFACE_OBJECT_NAME);
    EXPECT_EQ(first->defaultArea, NavMesh::GetAreaFromName("Walkable"));
    EXPECT_EQ(first->layerMask, 1 << kGround);
    // Baking again keeps the surface object but still announces the build, so listeners hear two.
    service->Bake();
    EXPECT_EQ(service->Surface(), first);
    EXPECT_EQ(baked, 2);
    EXPECT_TRUE(NavMesh::HasMesh());

    ServicesEvents::DeInit();
    // The mesh is looked for one frame after the level has gone, not directly after DeInit.
    FrameLoop::RunFrame(kFrame);
    EXPECT_FALSE(NavMesh::HasMesh());
    service->Bake();
    // Checked only for being there: the old pointer is not compared, as its surface went with the
    // level.
    EXPECT_NE(service->Surface(), nullptr);
    EXPECT_EQ(baked, 3);
    EXPECT_TRUE(NavMesh::HasMesh());
    service->OnBaked() -= Bind(&count, &Count::Baked);
}

TEST_F(NavigationTest, CalculateDirectionAveragesTheRaysThatFindGround) {
    // Ground only ahead and a little to the left of +z: of the rays at -60 … 60 degrees, those at
    // 0 and 30 meet it.
    {
        // The strip covers x from 19.8 to 20.7 and z from -0.3 to 0.1. One unit from the start
        // point, the ray at 0 degrees comes down at (20, 0) and the one at 30 degrees at (20.5,
        // -0.13), both inside; at -30 degrees x is 19.5, and at 60 degrees either way z is -0.5,
        // all outside.
        BuildScope scope;
        SceneObject* strip = CreateObject("Strip");
        strip->GetTransform().SetPosition({20.25f, -0.5f, -0.1f});
        strip->AddComponent<BoxCollider>()->SetSize({0.9f, 1, 0.4f});
    }
    Tarvo::Engine::CalculateDirectionSettings s;
    s.RaysCount = 4;
    // All bits set, so the strip counts whatever its layer.
    s.Layers = -1;
    s.PlusMinusAngle = 60;
    s.RaycastingPositionY = 1;
    s.RaycastingRadius = 1;
    s.RaycastingDepth = 3;
    const Vec3 at(20, 0, -1);
    const Vec3 probes[] = {glm::angleAxis(glm::radians(0.0f), Vec3(0, 1, 0)) * Vec3(0, 0, 1),
                           glm::angleAxis(glm::radians(30.0f), Vec3(0, 1, 0)) * Vec3(0, 0, 1)};
    EXPECT_TRUE(Tarvo::Engine::CharacterHelper::CanMove(probes[0], at, s));
    const Vec3 d = Tarvo::Engine::CharacterHelper::CalculateDirection({0, 0, 1}, at, s);
    // The rays at 0 and 30 degrees average to 15 degrees. The sum is normalised because the result
    // is expected to have length 1.
    const Vec3 halfway = glm::normalize(probes[0] + probes[1]);
    EXPECT_NEAR(glm::length(d), 1, 1e-4f);
    EXPECT_NEAR(glm::dot(d, halfway), 1, 1e-4f) << d.x << ", " << d.z;
    // A negative count gives no direction at all: the result is the zero vector, not the direction
    // passed in.
    s.RaysCount = -1;
    EXPECT_EQ(Tarvo::Engine::CharacterHelper::CalculateDirection({0, 0, 1}, at, s), Vec3(0));
}
