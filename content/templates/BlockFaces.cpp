/*
 * Builds the two faces under a matching block, each a child object holding small mesh parts and an
 * animation clip that reshapes them. The meshes are made once and shared by the blocks, while
 * objects, clip and animator are made anew for each block. Parts are added first and their curves
 * written under the parts' names; the finished clip then goes to an animator that takes its clip
 * time from MotionTime, and a Face component receives that animator.
 */
#include "content/templates/BlockFaces.h"

#include <memory>
#include <string>
#include <vector>

#include "content/meshes/MeshBuilder.h"
#include "content/meshes/Palette.h"
#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "presentation/Face.h"

namespace content {

namespace {

using engine::AnimatedProperty;
using engine::AnimationClip;
using engine::AnimationCurve;
using engine::Color;
using engine::MeshPtr;
using engine::Vec3;
using meshes::MeshBuilder;

// Just in front of the block's face (its front is at z = -0.45, towards the camera).
constexpr float kFront = -0.465f;
// The pair is this close (world units) when the face is at its gladdest.
constexpr float kGladDistance = 0.5f;

const Color kInk{0.12f, 0.1f, 0.16f, 1};
const Color kWhite{1, 1, 1, 1};
const Color kCheek{1.0f, 0.55f, 0.62f, 1};
const Color kMouth{0.55f, 0.12f, 0.2f, 1};

// Makes a unit sphere an ellipsoid with half-depth 0.25 whatever sx and sy are. A part at kFront
// thus stands out to -0.465 - 0.25 = -0.715, the depth BoardTemplates.cpp relies on to keep the
// held item clear of the face.
engine::Mat4 Flat(float sx, float sy) { return glm::scale(engine::Mat4(1.0f), Vec3(sx, sy, 0.25f)); }

// The builder is a plain function pointer, so the lambdas passed to it can capture nothing.
MeshPtr Part(const char* name, void (*build)(MeshBuilder&)) {
    auto mesh = std::make_shared<engine::Mesh>(name);
    MeshBuilder b(*mesh);
    build(b);
    meshes::Finish(*mesh);
    return mesh;
}

// Shared by every block, built on first use.
struct FaceMeshes {
    MeshPtr ovalEye, cheeks, smile, eyeWhite, pupil, openMouth;
};

// The static is filled on the first call; since blocks hold the same pointers, altering a mesh
// later would alter it on all of them.
const FaceMeshes& Meshes() {
    static const FaceMeshes m = [] {
        FaceMeshes f;
        f.ovalEye = Part("Face Oval Eye", [](MeshBuilder& b) {
            b.Sphere(Vec3(0), 1, 16, 8, kInk, Flat(0.062f, 0.082f));
            b.Sphere(Vec3(0.022f, 0.03f, -0.01f), 1, 10, 5, kWhite, Flat(0.022f, 0.022f));
        });
        f.cheeks = Part("Face Cheeks", [](MeshBuilder& b) {
            for (float x : {-0.27f, 0.27f}) b.Sphere(Vec3(x, 0, 0), 1, 14, 6, kCheek, Flat(0.06f, 0.035f));
        });
        f.smile = Part("Face Smile", [](MeshBuilder& b) {
            std::vector<Vec3> arc;
            std::vector<float> radii;
            // Thirteen points along the lower part of an ellipse, from 200 to 340 degrees. The
            // ends lie near (±0.085, 0.026) and the middle, at 270 degrees, at (0, -0.02), so the
            // mouth curves upwards. Each point needs its own radius.
            for (int i = 0; i <= 12; ++i) {
                const float a = glm::radians(200.0f + 140.0f * static_cast<float>(i) / 12.0f);
                arc.emplace_back(std::cos(a) * 0.09f, std::sin(a) * 0.07f + 0.05f, 0);
                radii.push_back(0.018f);
            }
            b.Tube(arc, radii, 8, kInk);
        });
        f.eyeWhite = Part("Face Eye White", [](MeshBuilder& b) {
            // The ink is 0.012 larger each way than the white in front of it, which leaves a dark
            // rim.
            b.Sphere(Vec3(0), 1, 18, 8, kInk, Flat(0.108f, 0.118f));
            b.Sphere(Vec3(0, 0, -0.004f), 1, 18, 8, kWhite, Flat(0.096f, 0.106f));
        });
        f.pupil = Part("Face Pupil", [](MeshBuilder& b) {
            b.Sphere(Vec3(0), 1, 14, 6, kInk, Flat(0.048f, 0.052f));
            b.Sphere(Vec3(0.018f, 0.02f, -0.003f), 1, 8, 4, kWhite, Flat(0.014f, 0.014f));
        });
        f.openMouth = Part("Face Open Mouth", [](MeshBuilder& b) {
            b.Sphere(Vec3(0), 1, 18, 8, kInk, Flat(0.085f, 0.06f));
            b.Sphere(Vec3(0, -0.012f, -0.004f), 1, 16, 6, kMouth, Flat(0.07f, 0.042f));
        });
        return f;
    }();
    return m;
}

// The name is also the path by which the clip's curves find the part: renaming one here means
// renaming it in AddTransform too.
engine::SceneObject* AddPart(engine::SceneObject& parent, const std::string& name, const MeshPtr& mesh, Vec3 at) {
    engine::SceneObject* o = engine::CreateObject(name, &parent.GetTransform());
    o->GetTransform().SetLocalPosition(at);
    auto* renderer = o->AddComponent<engine::MeshRenderer>();
    renderer->mesh = mesh;
    renderer->SetSharedMaterial(meshes::ItemMaterial());
    // On the small blocks of a big board a face is a few pixels of noise: not drawn.
    renderer->lods = {{nullptr, 3.5f, nullptr, nullptr}};
    return o;
}

AnimationCurve Line(float v0, float v1) { return AnimationCurve::Linear(0, v0, 1, v1); }
AnimationCurve Ease(float v0, float v1) { return AnimationCurve::EaseInOut(0, v0, 1, v1); }

// The face's animator: one state whose clip time is the "MotionTime" parameter (0 together,
// 1 apart).
Face* FinishFace(engine::SceneObject& face, int id, AnimationClip clip) {
    // The curves run from 0 to 1, so the clip has to be one long. All curves must be in by now, as
    // the clip is about to become const.
    clip.SetLength(1);
    auto* animator = face.AddComponent<engine::Animator>();
    animator->AddParameter("MotionTime", 0.99f);
    engine::AnimatorState state;
    state.name = "Motion";
    state.clip = std::make_shared<const AnimationClip>(std::move(clip));
    state.motionTimeParameter = "MotionTime";
    animator->AddState(std::move(state));
    auto* component = face.AddComponent<Face>();
    component->_animator = animator;
    component->_faceId = id;
    component->_minDistance = kGladDistance;
    return component;
}

void AddSweetFace(engine::SceneObject& block) {
    engine::SceneObject* face = engine::CreateObject("Face Sweet", &block.GetTransform());
    const FaceMeshes& m = Meshes();
    AnimationClip clip("Sweet", false);
    // Side is -1 for the left eye and 1 for the right. Half-height goes from 0.082 * 0.32 = 0.026
    // together to 0.082 * 1.05 = 0.086 apart.
    for (int side = -1; side <= 1; side += 2) {
        const std::string s = side < 0 ? "L" : "R";
        AddPart(*face, "Eye" + s, m.ovalEye, {0.17f * static_cast<float>(side), 0.2f, kFront});
        // Together: eyes squeezed to happy slits; apart: wide open.
        clip.AddTransform("Eye" + s, AnimatedProperty::LocalScale, Line(1.15f, 1), Ease(0.32f, 1.05f), {});
    }
    AddPart(*face, "Cheeks", m.cheeks, {0, 0.06f, kFront + 0.004f});
    AddPart(*face, "Smile", m.smile, {0, -0.2f, kFront});
    // A wide grin together, a small wistful one apart.
    clip.AddTransform("Smile", AnimatedProperty::LocalScale, Line(1.45f, 0.8f), Line(1.5f, 0.6f), {});
    FinishFace(*face, SWEET_FACE_ID, std::move(clip));
}

void AddGooglyFace(engine::SceneObject& block) {
    engine::SceneObject* face = engine::CreateObject("Face Googly", &block.GetTransform());
    const FaceMeshes& m = Meshes();
    AnimationClip clip("Googly", false);
    for (int side = -1; side <= 1; side += 2) {
        const std::string s = side < 0 ? "L" : "R";
        engine::SceneObject* eye =
            AddPart(*face, "Eye" + s, m.eyeWhite, {0.15f * static_cast<float>(side), 0.19f, kFront});
        // The pupil is a child of the eye and takes on its scale as well: together 1.18 * 0.7 =
        // 0.83 of its modelled size, apart 0.95 * 1.2 = 1.14. Hence the "EyeL/Pupil" path.
        AddPart(*eye, "Pupil", m.pupil, {0, -0.01f, -0.008f});
        // Together: big excited eyes with small pupils; apart: pupils wide, looking down.
        clip.AddTransform("Eye" + s, AnimatedProperty::LocalScale, Line(1.18f, 0.95f), Line(1.18f, 0.95f), {});
        clip.AddTransform("Eye" + s + "/Pupil", AnimatedProperty::LocalScale, Line(0.7f, 1.2f), Line(0.7f, 1.2f), {});
        clip.AddTransform("Eye" + s + "/Pupil", AnimatedProperty::LocalPosition, {}, Line(0.01f, -0.035f), {});
    }
    AddPart(*face, "Mouth", m.openMouth, {0, -0.2f, kFront});
    clip.AddTransform("Mouth", AnimatedProperty::LocalScale, Line(1.3f, 0.8f), Ease(1.5f, 0.35f), {});
    FinishFace(*face, GOOGLY_FACE_ID, std::move(clip));
}

}  // namespace

// Both designs are built on the block. The header's static_assert compares numbers only, so a
// further design needs its own call here too.
void AddBlockFaces(engine::SceneObject& block) {
    AddSweetFace(block);
    AddGooglyFace(block);
}

}  // namespace content
