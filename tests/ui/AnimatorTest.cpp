/*
 * Checks how an animator turns the curves of its clips into values on scene objects. Most cases
 * get an animator from the fixture's helper, drive it either by hand with Advance or by whole
 * frames with Frames, and then read back a position, colour or scale. The curves are straight
 * lines, so an expected value is a plain fraction of the way between two ends. Hand-driven cases
 * pick their own time step, while frame-driven ones count on a frame of a sixtieth of a second.
 */
#include "UiFixture.h"
#include "engine/animation/Animator.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"

using namespace engine;
using uitest::UiTest;

namespace {

// Local x runs from 0 to `to` over `length` seconds, so at time t it is to * t / length: 0.25 s of
// the default clip gives 2.5. The empty path addresses the animator's own object, and the two
// empty curves leave y and z without keys.
std::shared_ptr<AnimationClip> MoveX(bool loop, float length = 1, float to = 10) {
    auto clip = std::make_shared<AnimationClip>("move", loop);
    clip->AddTransform("", AnimatedProperty::LocalPosition, AnimationCurve::Linear(0, 0, length, to), {}, {});
    return clip;
}

class AnimatorTest : public UiTest {
public:
    // The object starts at y = 7 so that a test can see whether a channel without keys was
    // written. With a motionTime name, the state takes its place in the clip from that float
    // parameter; with an empty one it follows time.
    Animator* MakeAnimator(std::shared_ptr<AnimationClip> clip, const std::string& motionTime = "") {
        SceneObject* o = CreateObject("animated");
        o->GetTransform().SetLocalPosition({0, 7, 0});
        BuildScope scope;  // set up before it first runs, as an editor would
        auto* a = o->AddComponent<Animator>();
        AnimatorState s;
        s.name = "main";
        s.clip = std::move(clip);
        s.motionTimeParameter = motionTime;
        // SetFloat refuses a name that was never added, so the parameter has to be declared before
        // a test can drive it.
        if (!motionTime.empty()) a->AddParameter(motionTime, 0);
        a->AddState(s);
        return a;
    }
};

TEST_F(AnimatorTest, FloatParametersByNameOrId) {
    auto* a = MakeAnimator(nullptr);
    a->AddParameter("MotionTime", 0.25f);
    const int id = Animator::StringToHash("MotionTime");
    // The second string is put together at run time, so equal ids show that the characters decide,
    // not the address of a literal. The next line shows that case counts too.
    EXPECT_EQ(id, Animator::StringToHash(std::string("Motion") + "Time"));
    EXPECT_NE(id, Animator::StringToHash("motionTime"));
    EXPECT_FLOAT_EQ(a->GetFloat(id), 0.25f);
    a->SetFloat(id, 0.75f);
    EXPECT_FLOAT_EQ(a->GetFloat("MotionTime"), 0.75f);

    // Unknown parameters are refused, with one warning each.
    for (int i = 0; i < 3; ++i) a->SetFloat("Speed", 2);
    // A refused parameter reads as 0. The three writes and this read together leave a single
    // warning.
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 0);
    EXPECT_EQ(log.CountContaining(LogType::Warning, "\"Speed\""), 1);
}

TEST_F(AnimatorTest, ClipsAreSampledByTimeOrByAParameter) {
    struct Case {
        const char* name;
        bool loop;
        bool byParameter;
        std::vector<float> steps;  // seconds advanced, or parameter values
        // Local x expected after the last step, on a clip that goes from 0 to 10 in one second.
        float x;
    };
    // Past the end a plain clip holds its last value and a looping one wraps: 1.5 s gives 10, but
    // 1.25 s looped gives 2.5. A parameter wraps in the same way on a looping clip, so 0.99 gives
    // 9.9 while 1.0 is back at 0.
    const Case cases[] = {
        {"a quarter through", false, false, {0.25f}, 2.5f},
        {"in two steps", false, false, {0.25f, 0.5f}, 7.5f},
        {"held at the end", false, false, {1.5f}, 10},
        {"looped round", true, false, {1.25f}, 2.5f},
        {"parameter in the middle", false, true, {0.5f}, 5},
        {"parameter past the end holds", false, true, {1.5f}, 10},
        {"parameter below zero holds the start", false, true, {-0.5f}, 0},
        {"parameter 0.99 of a looping clip", true, true, {0.99f}, 9.9f},
        {"parameter 1 of a looping clip is its start again", true, true, {1.0f}, 0},
        {"parameter 0.01", true, true, {0.01f}, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEngine();
        Animator* a = MakeAnimator(MoveX(c.loop), c.byParameter ? "MotionTime" : "");
        for (float step : c.steps) {
            if (c.byParameter) {
                a->SetFloat("MotionTime", step);
                a->Advance(0.1f);  // the clock does not move a parameter-driven clip
            } else {
                a->Advance(step);
            }
        }
        const Vec3 p = a->GetTransform().LocalPosition();
        EXPECT_NEAR(p.x, c.x, 1e-4f);
        EXPECT_EQ(p.y, 7);  // channels without keys are left alone
    }
}

// At rest a parameter-driven animator skips its late step; every change that could alter the
// pose must wake it: the parameter, the state, the state's clip.
TEST_F(AnimatorTest, AParameterDrivenAnimatorAtRestWakesForEveryChange) {
    Animator* a = MakeAnimator(MoveX(false), "MotionTime");
    auto x = [&] { return a->GetTransform().LocalPosition().x; };
    a->SetFloat("MotionTime", 0.5f);
    a->Advance(0);
    // A second step with nothing changed, so that the animator is at rest before the writes below.
    a->Advance(0);
    EXPECT_NEAR(x(), 5, 1e-4f);
    a->SetFloat("MotionTime", 0.5f);  // the same value: nothing to do
    a->Advance(0);
    EXPECT_NEAR(x(), 5, 1e-4f);
    a->SetFloat("MotionTime", 0.25f);
    a->Advance(0);
    EXPECT_NEAR(x(), 2.5f, 1e-4f);

    // Adding a state under a name already in use replaces it, even while it is playing. The
    // parameter still stands at 0.25, so a clip that runs to 20 must now show 5.
    AnimatorState longer;
    longer.name = "main";
    longer.clip = MoveX(false, 1, 20);
    longer.motionTimeParameter = "MotionTime";
    a->AddState(longer);
    a->Advance(0);
    EXPECT_NEAR(x(), 5, 1e-4f) << "the replaced clip";

    // The copy keeps the motion-time parameter, so after Play the same 0.25 is read against a clip
    // to 40 and gives 10.
    AnimatorState other = longer;
    other.name = "other";
    other.clip = MoveX(false, 1, 40);
    a->AddState(other);
    a->Play("other");
    a->Advance(0);
    EXPECT_NEAR(x(), 10, 1e-4f) << "the new state";
}

TEST_F(AnimatorTest, ColoursChildrenAndMissingPaths) {
    SceneObject* root = CreateUiObject("slot");
    SceneObject* icon = CreateUiObject("Icon", &root->GetTransform());
    auto* image = icon->AddComponent<Image>();
    auto clip = std::make_shared<AnimationClip>("collected", false);
    // Only the alpha curve has keys, from 1 down to 0, so red, green and blue must keep whatever
    // the image holds.
    clip->AddColor("Icon", {}, {}, {}, AnimationCurve::Linear(0, 1, 1, 0));
    clip->AddTransform("Icon", AnimatedProperty::LocalScale, AnimationCurve::Linear(0, 1, 1, 2),
                       AnimationCurve::Linear(0, 1, 1, 2), {});
    // No child matches this path. It must cost one warning over both steps and not stop the other
    // tracks.
    clip->AddTransform("Gone/Away", AnimatedProperty::LocalPosition, AnimationCurve::Linear(0, 0, 1, 1), {}, {});
    auto* a = root->AddComponent<Animator>();
    a->AddState({"collected", clip, 1, "", ""});
    a->Play("collected");
    image->SetColor({0.2f, 0.4f, 0.6f, 1});
    // The two steps add up to 0.75 s, which leaves alpha at 0.25 and brings the scale to 1.75.
    a->Advance(0.5f);
    a->Advance(0.25f);
    EXPECT_NEAR(image->GetColor().a, 0.25f, 1e-4f);
    EXPECT_NEAR(image->GetColor().g, 0.4f, 1e-6f);
    EXPECT_NEAR(icon->GetTransform().LocalScale().x, 1.75f, 1e-4f);
    EXPECT_EQ(icon->GetTransform().LocalScale().z, 1);
    EXPECT_EQ(log.CountContaining(LogType::Warning, "Gone/Away"), 1);

    // A failed Play reports false, logs one error and leaves the current state as it was.
    EXPECT_FALSE(a->Play("no such state"));
    EXPECT_EQ(a->CurrentState(), "collected");
    EXPECT_EQ(log.CountContaining(LogType::Error, "no such state"), 1);
}

TEST_F(AnimatorTest, EnablingStartsTheDefaultStateAndDisabledAnimatorsHoldStill) {
    Animator* a = MakeAnimator(MoveX(false));
    a->SetEnabled(false);
    Frames(1);
    Transform& t = a->GetTransform();
    t.SetLocalPosition({-3, 7, 0});
    Frames(10);
    EXPECT_EQ(t.LocalPosition().x, -3);  // nothing plays while disabled

    a->SetEnabled(true);
    Frames(1);
    EXPECT_NEAR(t.LocalPosition().x, 10.0f / 60.0f, 1e-4f);  // from the start, one frame in
    // With the frame above this makes 30 frames, half a second, so x is halfway to 10.
    Frames(29);
    EXPECT_NEAR(t.LocalPosition().x, 5, 1e-3f);

    a->SetEnabled(false);
    a->SetEnabled(true);  // again from the start
    Frames(1);
    EXPECT_NEAR(t.LocalPosition().x, 10.0f / 60.0f, 1e-4f);

    // States given to an animator that is already running start it the same way.
    auto* late = CreateObject("late")->AddComponent<Animator>();
    late->AddState({"main", MoveX(false), 1, "", ""});
    EXPECT_EQ(late->CurrentState(), "main");
    Frames(30);
    EXPECT_NEAR(late->GetTransform().LocalPosition().x, 5, 1e-3f);
}

TEST_F(AnimatorTest, StatesMoveOnAndFollowTheChosenClock) {
    Animator* a = MakeAnimator(MoveX(false, 0.5f));
    AnimatorState idle;
    idle.name = "idle";
    idle.clip = MoveX(true, 1, -10);
    a->AddState(idle);
    EXPECT_EQ(a->DefaultState(), "main");  // the first state added stays the default

    AnimatorState main;
    main.name = "main";
    main.clip = MoveX(false, 0.5f);
    main.next = "idle";
    a->AddState(main);  // replaces the state of that name
    a->Play("main");
    // The step runs 0.1 s past the end of the 0.5 s clip. The surplus is carried into "idle", but
    // this step still shows the last pose of "main"; the next one, of zero length, shows "idle" at
    // 0.1 s, which is -10 * 0.1 = -1.
    a->Advance(0.6f);
    EXPECT_EQ(a->CurrentState(), "idle");
    EXPECT_NEAR(a->GetTransform().LocalPosition().x, 10, 1e-4f);  // the end of "main" was shown
    a->Advance(0.0f);
    EXPECT_NEAR(a->GetTransform().LocalPosition().x, -1, 1e-4f);  // 0.1 s into "idle"

    // Under a stopped clock only an animator on real time moves.
    Animator* real = MakeAnimator(MoveX(true, 100, 100));
    real->unscaledTime = true;
    Animator* scaled = MakeAnimator(MoveX(true, 100, 100));
    // Both animators get one frame under the running clock, so the positions noted below come from
    // animators already in motion.
    Frames(1);
    Time::SetTimeScale(0);
    const float before = scaled->GetTransform().LocalPosition().x;
    const float realBefore = real->GetTransform().LocalPosition().x;
    // The clip covers 100 units in 100 s, one unit a second, so 30 frames of real time move x by
    // 0.5.
    Frames(30);
    EXPECT_EQ(scaled->GetTransform().LocalPosition().x, before);
    EXPECT_NEAR(real->GetTransform().LocalPosition().x - realBefore, 0.5f, 1e-3f);
    // The scale was set through a static call, not on an object of this test, so it is put back
    // here.
    Time::SetTimeScale(1);
}

}  // namespace
