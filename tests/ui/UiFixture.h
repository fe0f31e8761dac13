#pragma once
// A fresh engine per test with a canvas the size of a known screen, frame stepping, scripted
// pointer input and a log that records what was said.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/Fixture.h"
#include "engine/app/FrameLoop.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace glm {
// Readable failures for the vector types.
inline void PrintTo(const vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const vec3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
}  // namespace glm

namespace uitest {

using enginetest::RecordingLog;

class UiTest : public ::testing::Test {
public:  // table cases reach the fixture from lambdas
    static constexpr int kWidth = 1000;
    static constexpr int kHeight = 2000;

    void SetUp() override {
        engine::ResetEngine();
        engine::SetLogHandler(&log);
        engine::Screen::SetSize(kWidth, kHeight);
    }
    void TearDown() override {
        engine::ResetEngine();
        engine::SetLogHandler(nullptr);
    }

    static void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine::FrameLoop::RunFrame(1.0 / 60.0);
    }

    // A root canvas in screen pixels.
    engine::SceneObject* MakeCanvas(const std::string& name = "Canvas") {
        engine::SceneObject* o = engine::CreateUiObject(name);
        o->AddComponent<engine::Canvas>();
        return o;
    }

    // A child rectangle placed by its lower-left corner and size in its parent's space measured
    // from the parent's lower-left corner (anchors and pivot at the lower left).
    static engine::SceneObject* Box(engine::SceneObject* parent, const std::string& name, float x, float y, float w,
                                    float h) {
        engine::SceneObject* o = engine::CreateUiObject(name, &parent->GetTransform());
        o->GetComponent<engine::RectTransform>()->Set({0, 0}, {0, 0}, {0, 0}, {w, h}, {x, y});
        return o;
    }

    static void MouseDown(engine::Vec2 p) { engine::Input::QueueMouseButton(0, true, p); }
    static void MouseUp(engine::Vec2 p) { engine::Input::QueueMouseButton(0, false, p); }

    RecordingLog log;
};

}  // namespace uitest
