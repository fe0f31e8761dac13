#pragma once
// A level scene with the real board templates, every kind of block, the real input service and
// two recording services: a game service that notes its victories and a feedback service that
// notes its pulses. Cell values: 1 matching, 2 moving, 3 death, 4 freeze, 5 void. Touches are
// given in world points on the board plane and turned into screen pixels through the camera.
#include <string>
#include <vector>

#include "content/templates/BoardTemplates.h"
#include "core/Services/IFeedbackService.h"
#include "core/Services/IGameService.h"
#include "core/Services/ServiceSlot.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "gameplay/BoardFixture.h"
#include "gameplay/Blocks/DeathBlock.h"
#include "gameplay/Blocks/FreezeBlock.h"
#include "gameplay/Blocks/MovingBlock.h"
#include "gameplay/Blocks/VoidBlock.h"
#include "presentation/InputService.h"

namespace playtest {

using engine::Vec2;
using engine::Vec3;

class RecordingGame : public engine::ComponentT<RecordingGame>, public IGameService {
public:
    std::vector<float> victories;  // the game clock at each call

    int32_t Level() const override { return 1; }
    void Init() override {}
    void DeInit() override {}
    void Victory() override { victories.push_back(engine::Time::TimeSinceStart()); }
    void Defeat() override {}

protected:
    void OnCreate() override { ServiceSlot<IGameService>::Slot = this; }
};

class RecordingFeedback : public engine::ComponentT<RecordingFeedback>, public IFeedbackService {
public:
    std::vector<FeedbackHapticTypes> pulses, limited;

    void Haptic(FeedbackHapticTypes type) override { pulses.push_back(type); }
    void HapticLimited(FeedbackHapticTypes type) override { limited.push_back(type); }
    int Count(FeedbackHapticTypes type) const {
        int n = 0;
        for (FeedbackHapticTypes t : pulses) n += t == type;
        return n;
    }

protected:
    void OnCreate() override { ServiceSlot<IFeedbackService>::Slot = this; }
};

class PlayTest : public boardtest::BoardTest {
public:  // helpers free functions and table cases reach
    void SetUp() override {
        BoardTest::SetUp();
        using engine::TemplateRef;
        config->GridObjectsData.GridObjects = {{TemplateRef(content::MATCHING_BLOCK_TEMPLATE), {}},
                                               {TemplateRef(content::MOVING_BLOCK_TEMPLATE), {}},
                                               {TemplateRef(content::DEATH_BLOCK_TEMPLATE), {}},
                                               {TemplateRef(content::FREEZE_BLOCK_TEMPLATE), {}},
                                               {TemplateRef(content::VOID_BLOCK_TEMPLATE), {}}};
        config->MergeParticles = TemplateRef(content::MERGE_EFFECT_TEMPLATE);
        InputService::IsPointerOverControl = &InputService::AskEventSystem;
    }
    void TearDown() override {
        InputService::IsPointerOverControl = &InputService::AskEventSystem;
        BoardTest::TearDown();
    }

    // The board, then the services the play talks to, in the level scene.
    GameSequence* Play(const ShapeGrid& shape) {
        Build(shape);
        engine::SceneObject* services = engine::CreateObject("Services");
        input = services->AddComponent<InputService>();
        game = services->AddComponent<RecordingGame>();
        feedback = services->AddComponent<RecordingFeedback>();
        return sequence;
    }

    static Vec2 Screen(Vec2 world) {
        const Vec3 s = engine::Camera::Main()->WorldToScreenPoint(Vec3(world, 0));
        return {s.x, s.y};
    }
    static void Touch(engine::TouchPhase phase, Vec2 world, int finger = 0) {
        engine::Input::QueueTouch(finger, phase, Screen(world));
    }
    // Lifts the finger and runs on until the play loop has let go of its block: the touch is
    // listed one more frame, and the loop notices at its next drag step.
    static void Release(Vec2 world, int finger = 0) {
        Touch(engine::TouchPhase::Ended, world, finger);
        Frames(2);
        UntilPhysicsStep();
    }
    // Runs frames until at least one physics step has been simulated.
    static void UntilPhysicsStep() {
        const long long steps = engine::Time::PhysicsStepCount();
        while (engine::Time::PhysicsStepCount() == steps) Frames(1);
    }

    // The world point of a cell of the board, on the board plane.
    Vec2 CellPoint(GridPosition g) const {
        Vec3 w;
        EXPECT_TRUE(sequence->GetWorldPosition(g, w)) << CellText(g);
        return {w.x, w.y};
    }

    static bool Shown(const engine::Component* c) { return c && c->Object().IsActiveInHierarchy(); }

    InputService* input = nullptr;
    RecordingGame* game = nullptr;
    RecordingFeedback* feedback = nullptr;
};

}  // namespace playtest
