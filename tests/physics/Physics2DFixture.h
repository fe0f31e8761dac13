/*
 * Builds one-box scene objects and steps the engine for the 2D physics tests. MakeBox turns a
 * BoxSpec into an object with a collider and, unless it is static, a body. The fixture then runs
 * frames of one physics step and searches the captured log.
 */
#pragma once
// Boards of boxes for the 2D physics tests.
#include <string>

#include "engine/Fixture.h"
#include "engine/core/World.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Rigidbody2D.h"

namespace physicstest {

using engine::Vec2;
using engine::Vec3;

enum class Kind { Static, Dynamic, Kinematic };

struct BoxSpec {
    std::string name;
    Vec2 position{0, 0};
    Vec2 size{1, 1};
    float edgeRadius = 0;
    Kind kind = Kind::Static;
    float angle = 0;  // degrees about z
    int layer = 0;
    float gravityScale = 1;
};

inline engine::SceneObject* MakeBox(const BoxSpec& s) {
    engine::BuildScope scope;
    engine::SceneObject* o = engine::CreateObject(s.name);
    o->GetTransform().SetPosition(Vec3(s.position, 0));
    o->GetTransform().SetEulerAngles(Vec3(0, 0, s.angle));
    o->SetLayer(s.layer);
    // A static box gets no body, so its gravityScale has no effect.
    if (s.kind != Kind::Static) {
        auto* rb = o->AddComponent<engine::Rigidbody2D>();
        rb->SetKinematic(s.kind == Kind::Kinematic);
        rb->SetGravityScale(s.gravityScale);
    }
    auto* c = o->AddComponent<engine::BoxCollider2D>();
    c->SetSize(s.size);
    c->SetEdgeRadius(s.edgeRadius);
    return o;
}

class Physics2DTest : public enginetest::EngineTest {
protected:
    // Frames of one physics step each.
    static void Steps(int n) { Frames(n, 0.02); }
    int Errors() const { return log.Count(engine::LogType::Error); }
    // Looks through entries of every log type, not just errors, for a part of the text.
    bool Logged(const std::string& needle) const {
        for (auto& e : log.entries)
            if (e.second.find(needle) != std::string::npos) return true;
        return false;
    }
};

}  // namespace physicstest
