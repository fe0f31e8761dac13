/*
 * Builds a fixed board of 5 by 7 cells that moves by itself, and boots the engine with that as its
 * single scene. BuildDemoScene places the blocks from two tables, then gives each pair a link with
 * a DemoTether and enters it with the DemoDirector. From then on the components run the show:
 * DemoPull moves one block in the update, the tethers lay the links in the late update, and the
 * director's routine fires bursts and confetti on a timer. Cells are one unit wide, so cell
 * distances and world distances agree.
 */
#include "content/demo/DemoScene.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/meshes/Blocks.h"
#include "content/meshes/Effects.h"
#include "content/meshes/Hints.h"
#include "content/meshes/Items.h"
#include "content/meshes/Link.h"
#include "content/meshes/Palette.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/routine/Routine.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "presentation/AdaptiveCameraFOV.h"

namespace content::demo {

namespace {

using engine::Ref;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using meshes::BlockKind;

// Lays a link's bones on the straight line between two blocks, just in front of them, and
// shows strain as the blocks pull apart: the look a level's links have.
class DemoTether : public engine::ComponentT<DemoTether> {
public:
    Ref<SceneObject> a, b;
    std::vector<Ref<SceneObject>> bones;
    // The block distances at which the strain reads 0 and 1. They must differ, since their
    // difference is a divisor.
    float restDistance = 1;
    float fullDistance = 2;

    void RemapRefs(engine::RefRemapper& r) override {
        r(a);
        r(b);
        r(bones);
    }

protected:
    // Late update comes after DemoPull has moved its block, so the link follows the position of
    // the same frame.
    void OnLateUpdate() override {
        // Stops when either block is gone, and guards the division by the bone count less one.
        if (!a || !b || bones.size() < 2) return;
        const Vec2 pa(a->GetTransform().Position()), pb(b->GetTransform().Position());
        const Vec2 d = pa - pb;
        const Vec2 dir = glm::length(d) > 1e-6f ? glm::normalize(d) : Vec2(1, 0);
        const engine::Quat rot = engine::LookRotation(Vec3(dir.y, -dir.x, 0), Vec3(0, 0, -1));
        const size_t n = bones.size();
        for (size_t i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(n - 1);
            const Vec2 p = pa + (pb - pa) * t;
            bones[i]->GetTransform().SetPositionAndRotation(Vec3(p, -0.55f), rot);
        }
        if (auto* r = GetComponent<engine::SkinnedMeshRenderer>()) {
            // The pulled pair rests at 2.24 and counts as full at 3.44. At the far end of the pull
            // its blocks are 3.18 apart, so the strain is 0.94 / 1.2, about 0.79, and the shape
            // weight about 79. Blocks closer than at rest are clamped to 0.
            const float strain = (glm::length(d) - restDistance) / (fullDistance - restDistance);
            r->SetBlendShapeWeight(r->sharedMesh->GetBlendShapeIndex(meshes::kLinkStrainShape),
                                   std::clamp(strain, 0.0f, 1.0f) * 100.0f);
        }
    }
};

// Pulls a block away from its cell and lets it come back, over and over.
class DemoPull : public engine::ComponentT<DemoPull> {
public:
    Vec3 home{0};
    Vec3 reach{0};
    float period = 3.0f;

protected:
    void OnUpdate() override {
        const float t = engine::Time::TimeSinceStart();
        // Swings from 0 to 1 and back once per period: with 3 seconds it is 0 at the start and 1
        // at 1.5 seconds.
        const float k = 0.5f - 0.5f * std::cos(2.0f * 3.14159265f * t / period);
        // The cubic eases the swing further, so the block lingers at both ends; a k of 0.146
        // becomes 0.058. Working from home each time, instead of adding to the current position,
        // keeps the block from drifting.
        GetTransform().SetPosition(home + reach * (k * k * (3 - 2 * k)));
    }
};

// Merge bursts over the pairs in turn, and the victory confetti now and then.
class DemoDirector : public engine::ComponentT<DemoDirector> {
public:
    // Runs parallel to burstMaterial: Burst reads both with one index, so an entry must be added
    // to both together.
    std::vector<Ref<SceneObject>> burstAt;
    std::vector<engine::MaterialPtr> burstMaterial;
    Ref<SceneObject> victory;

    void RemapRefs(engine::RefRemapper& r) override {
        r(burstAt);
        r(victory);
    }

protected:
    void OnStart() override { StartRoutine(Run()); }

private:
    // Loops for as long as the component's routine runs, with i counting the ticks of 1.2 seconds.
    // Nine pairs take 10.8 seconds to go round, and the confetti first shows on the sixth tick, at
    // 7.2 seconds.
    engine::Routine Run() {
        for (size_t i = 0;; ++i) {
            co_await engine::Seconds(1.2f);
            if (!burstAt.empty()) Burst(i % burstAt.size());
            if (victory && i % 6 == 5) {
                // Switching off first makes the next line a real activation, even when the
                // confetti is still on from the round before.
                victory->SetActive(false);
                victory->SetActive(true);
            }
        }
    }

    void Burst(size_t i) {
        // A block that has been destroyed is passed over, and its turn goes by without a burst.
        if (!burstAt[i]) return;
        SceneObject* fx;
        {
            engine::BuildScope scope;
            fx = engine::CreateObject("Merge Burst");
            fx->GetTransform().SetPosition(burstAt[i]->GetTransform().Position() + Vec3(0, 0, -0.6f));
            engine::ParticleSystemRenderer* chunks = meshes::BuildMergeEffect(*fx);
            chunks->SetSharedMaterial(burstMaterial[i]);
            // The chunks drop the block's rim, as a removed block's effect does.
            engine::MaterialPropertyBlock noRim;
            noRim.SetFloat(engine::Material::kFresnelPower, 0);
            noRim.SetFloat(engine::Material::kFresnelScale, 0);
            chunks->SetPropertyBlock(noRim);
        }
        ExpireLater(fx);
    }

    static void ExpireLater(SceneObject* o) {
        // Gone after the effect has played out.
        struct Expire : engine::ComponentT<Expire> {
            void OnStart() override { StartRoutine(Later()); }
            engine::Routine Later() {
                // Longer than the 1.2 seconds between bursts, so two effects can overlap. Each
                // carries its own countdown and removes itself.
                co_await engine::Seconds(2);
                engine::Destroy(&Object());
            }
        };
        o->AddComponent<Expire>();
    }
};

struct Cell {
    int x, y;
};

struct PairSpec {
    Cell a, b;
    int color;
};

SceneObject* Block(SceneObject& board, Cell c, BlockKind kind, engine::MaterialPtr material) {
    SceneObject* o = engine::World::Get().Create("Block", &board.GetTransform());
    // Rows count downwards while y points up, hence the minus: cell (3, 1) lies at (3, -1) under
    // the board.
    o->GetTransform().SetLocalPosition(Vec3(static_cast<float>(c.x), -static_cast<float>(c.y), 0));
    meshes::SetUpBlockRenderer(*o->AddComponent<engine::MeshRenderer>(), kind, std::move(material));
    return o;
}

void Item(SceneObject& block, int kind) {
    SceneObject* item = engine::World::Get().Create("Item", &block.GetTransform());
    // In front of the link, so that the link runs from item to item behind them.
    item->GetTransform().SetLocalPosition(Vec3(0, 0, -0.62f));
    item->GetTransform().SetLocalScale(Vec3(0.6f));
    auto* r = item->AddComponent<engine::MeshRenderer>();
    // Wraps round, so callers may pass any index from 0 up.
    const auto itemKind = static_cast<meshes::ItemKind>(kind % meshes::kItemKinds);
    r->mesh = meshes::ItemMesh(itemKind);
    r->lods = meshes::ItemLods(itemKind);
    r->SetSharedMaterial(meshes::ItemMaterial());
    meshes::AddItemRim(*item, meshes::ItemMesh(itemKind));
}

}  // namespace

void BuildDemoScene(engine::Scene&) {
    engine::BuildScope scope;
    meshes::RegisterMaterials();

    SceneObject* cam = engine::CreateObject("Main Camera");
    cam->GetTransform().SetPosition(Vec3(0, 0.55f, -13.6f));
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->IsMain = true;
    camera->ClearFlags = engine::CameraClear::Sky;
    cam->AddComponent<AdaptiveCameraFOV>();

    SceneObject* sun = engine::CreateObject("Directional Light");
    sun->GetTransform().SetRotation(engine::LookRotation(Vec3(0.35f, -0.55f, 0.75f), Vec3(0, 1, 0)));
    sun->AddComponent<engine::Light>();

    const int cols = 5, rows = 7;
    SceneObject* board = engine::CreateObject("Board");
    // Puts the middle cell (2, 3) at the origin: the board moves to (-2, 3) and that cell is at
    // (2, -3) within it.
    board->GetTransform().SetPosition(Vec3(-(cols - 1) * 0.5f, (rows - 1) * 0.5f, 0));

    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            SceneObject* m = engine::World::Get().Create("Cell Marker", &board->GetTransform());
            m->GetTransform().SetLocalPosition(Vec3(static_cast<float>(x), -static_cast<float>(y), 0));
            auto* r = m->AddComponent<engine::MeshRenderer>();
            r->mesh = meshes::CellMarkerMesh();
            r->SetSharedMaterial(meshes::CellMarkerMaterial());
        }

    // The pairs and specials fill 25 of the 35 cells, and the rest show a marker alone. Nothing
    // checks for overlap, so a new entry needs a cell that neither table uses. The last number
    // picks an entry of PairMaterials and must lie within it.
    const std::vector<PairSpec> pairs = {
        {{0, 0}, {3, 1}, 0}, {{1, 0}, {3, 0}, 2}, {{4, 0}, {4, 2}, 3}, {{1, 1}, {2, 3}, 1},
        {{0, 2}, {2, 2}, 4}, {{3, 3}, {1, 5}, 5}, {{0, 3}, {0, 5}, 6}, {{2, 4}, {4, 5}, 7},
        {{1, 6}, {3, 6}, 0},
    };
    const std::vector<std::pair<Cell, BlockKind>> specials = {
        {{2, 0}, BlockKind::Moving}, {{0, 1}, BlockKind::Freeze}, {{1, 2}, BlockKind::Moving},
        {{3, 2}, BlockKind::Death},  {{4, 3}, BlockKind::Freeze}, {{1, 4}, BlockKind::Death},
        {{2, 6}, BlockKind::Moving},
    };
    for (auto& [cell, kind] : specials) Block(*board, cell, kind, nullptr);

    auto* director = engine::CreateObject("Director")->AddComponent<DemoDirector>();
    for (size_t i = 0; i < pairs.size(); ++i) {
        const PairSpec& p = pairs[i];
        const auto& material = meshes::PairMaterials()[static_cast<size_t>(p.color)];
        SceneObject* a = Block(*board, p.a, BlockKind::Matching, material);
        SceneObject* b = Block(*board, p.b, BlockKind::Matching, material);
        // Both halves get the pair's index as their kind, so they carry the same item.
        Item(*a, static_cast<int>(i));
        Item(*b, static_cast<int>(i));

        SceneObject* link = engine::CreateObject("Link");
        auto* tether = link->AddComponent<DemoTether>();
        tether->bones = meshes::BuildLinkVisual(*link);
        tether->a = a;
        tether->b = b;
        // Taken from the cells rather than the transforms, so it is the distance before any pull.
        // The 1.2 added below is how far the pair may part before the strain is full.
        const float rest = glm::length(Vec2(p.a.x - p.b.x, p.a.y - p.b.y));
        tether->restDistance = rest;
        tether->fullDistance = rest + 1.2f;
        // Bursts appear over the second block wherever it is at that moment, even in the middle of
        // a pull.
        director->burstAt.emplace_back(b);
        director->burstMaterial.push_back(material);

        // The pink pair pulls at its link: its second block leaves its cell and comes back.
        if (p.color == 7) {
            auto* pull = b->AddComponent<DemoPull>();
            // DemoPull sets world positions, so the board's own position is added to the cell: (4,
            // -5) and (-2, 3) make (2, -2).
            pull->home = Vec3(static_cast<float>(p.b.x), -static_cast<float>(p.b.y), 0) +
                         board->GetTransform().Position();
            pull->reach = Vec3(0.55f, -0.9f, 0);
        }
    }

    SceneObject* victory = engine::CreateObject("Victory");
    victory->GetTransform().SetPosition(Vec3(0, 0.5f, 0));
    meshes::BuildVictoryEffect(*victory, 6.0f, 9.0f);
    // Starts hidden, so the confetti waits for the director to switch it on.
    victory->SetActive(false);
    director->victory = victory;
}

void Boot() {
    // The demo stands alone: no start-up hooks, no services, no interface scenes.
    engine::SceneManager::Reset();
    // The list must be in place before the boot, which starts the entry at index 0, the only one
    // there is.
    engine::SceneManager::Get().SetBuildList({{"Demo", BuildDemoScene}});
    engine::SceneManager::Get().Boot(0);
}

}  // namespace content::demo
