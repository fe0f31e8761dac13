#include "content/demo/NavDemoScene.h"

#include <string>
#include <vector>

#include "content/meshes/MeshBuilder.h"
#include "content/meshes/Palette.h"
#include "content/templates/BoardTemplates.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics3d/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "lib/Navigation/Bot.h"
#include "lib/Navigation/NavigationService.h"

namespace content::demo {

namespace {

using engine::SceneObject;
using engine::Vec3;

// Sends its bot round its corners of the floor, one after another, once the floor is baked.
class DemoRound : public engine::ComponentT<DemoRound> {
public:
    engine::Ref<Bot> bot;
    std::vector<Vec3> corners;
    size_t next = 0;

    void RemapRefs(engine::RefRemapper& r) override { r(bot); }

protected:
    void OnStart() override {
        if (bot) bot->OnGotPosition += engine::Bind(this, &DemoRound::Arrived);
    }
    void OnDestroy() override {
        if (bot) bot->OnGotPosition -= engine::Bind(this, &DemoRound::Arrived);
    }
    void OnUpdate() override {
        if (started_ || !bot || !engine::NavMesh::HasMesh()) return;
        started_ = Send();
    }

private:
    void Arrived() { Send(); }
    bool Send() {
        if (corners.empty()) return false;
        const Vec3 target = corners[next % corners.size()];
        next = (next + 1) % corners.size();
        return bot->GoTo(target);
    }
    bool started_ = false;
};

// Bakes the floor on the demo's first frame, as a level would once it is laid out.
class DemoBake : public engine::ComponentT<DemoBake> {
protected:
    void OnStart() override {
        if (INavigationService* nav = NavigationService::Instance) nav->Bake();
    }
};

engine::MeshPtr BoxMesh(const char* name, Vec3 half, float round) {
    auto mesh = std::make_shared<engine::Mesh>(name);
    meshes::MeshBuilder(*mesh).RoundedBox(Vec3(0), half, round, 3, engine::Color::White());
    meshes::Finish(*mesh);
    return mesh;
}

engine::MaterialPtr Lit(const char* name, engine::Color c, float gloss) {
    auto m = engine::Material::Create("Standard", name);
    m->SetColor(engine::Material::kAlbedoColor, c);
    m->SetColor(engine::Material::kEmissionColor, {c.r * 0.1f, c.g * 0.1f, c.b * 0.1f, 1});
    m->SetFloat(engine::Material::kFresnelScale, 0.3f);
    m->SetFloat(engine::Material::kGlossiness, gloss);
    return m;
}

// Ground for the bots: a collider on the walkable layer and its look.
void Solid(const char* name, Vec3 center, Vec3 size, const engine::MaterialPtr& material, float round) {
    SceneObject* o = engine::CreateObject(name);
    o->SetLayer(NAV_GROUND_LAYER);
    o->GetTransform().SetPosition(center);
    o->AddComponent<engine::BoxCollider>()->SetSize(size);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->mesh = BoxMesh(name, size * 0.5f, round);
    r->SetSharedMaterial(material);
}

Bot* MakeBot(const std::string& name, Vec3 at, const engine::MaterialPtr& material) {
    SceneObject* o = engine::CreateObject(name);
    o->GetTransform().SetPosition(at);
    // The body stands on the floor; the nose shows where the bot is heading.
    SceneObject* body = engine::CreateObject("Body", &o->GetTransform());
    body->GetTransform().SetLocalPosition({0, 0.4f, 0});
    auto* r = body->AddComponent<engine::MeshRenderer>();
    static const engine::MeshPtr bodyMesh = BoxMesh("Bot Body", {0.28f, 0.4f, 0.28f}, 0.14f);
    r->mesh = bodyMesh;
    r->SetSharedMaterial(material);
    SceneObject* nose = engine::CreateObject("Nose", &o->GetTransform());
    nose->GetTransform().SetLocalPosition({0, 0.58f, 0.3f});
    auto* n = nose->AddComponent<engine::MeshRenderer>();
    static const engine::MeshPtr noseMesh = BoxMesh("Bot Nose", {0.1f, 0.1f, 0.1f}, 0.09f);
    n->mesh = noseMesh;
    static const engine::MaterialPtr white = Lit("Bot Nose", {0.97f, 0.97f, 0.95f, 1}, 0.8f);
    n->SetSharedMaterial(white);
    auto* bot = o->AddComponent<Bot>();
    bot->SetUpObstacle();
    return bot;
}

}  // namespace

void BuildNavDemoScene(engine::Scene&) {
    engine::BuildScope scope;

    SceneObject* cam = engine::CreateObject("Main Camera");
    const Vec3 eye(0, 6.8f, -7.4f);
    cam->GetTransform().SetPosition(eye);
    cam->GetTransform().SetRotation(engine::LookRotation(glm::normalize(Vec3(0, 0, -0.6f) - eye)));
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->IsMain = true;
    camera->ClearFlags = engine::CameraClear::Sky;

    SceneObject* sun = engine::CreateObject("Directional Light");
    sun->GetTransform().SetRotation(engine::LookRotation(Vec3(0.35f, -0.8f, 0.45f), Vec3(0, 1, 0)));
    sun->AddComponent<engine::Light>();

    auto* service = engine::CreateObject("NavigationService")->AddComponent<NavigationService>();
    service->_layerMask = 1 << NAV_GROUND_LAYER;
    engine::CreateObject("Bake")->AddComponent<DemoBake>();

    Solid("Floor", {0, -0.25f, 0}, {10, 0.5f, 10}, Lit("Floor", {0.86f, 0.9f, 0.95f, 1}, 0.2f), 0.1f);
    const auto crate = Lit("Crate", {0.95f, 0.80f, 0.56f, 1}, 0.35f);
    const Vec3 crates[] = {{-1.6f, 0.5f, 1.4f}, {1.8f, 0.5f, -1.2f}, {0.2f, 0.5f, 0.1f}, {-2.4f, 0.5f, -2.6f}};
    for (const Vec3& c : crates) Solid("Crate", c, {1.3f, 1, 1.3f}, crate, 0.12f);

    // Four bots, each going round the four corners from its own: they cross the middle and meet
    // there, so each walks round the others' footprints.
    const std::vector<Vec3> corners = {{-4, 0, -4}, {4, 0, -4}, {4, 0, 4}, {-4, 0, 4}};
    const char* names[] = {"Bot Red", "Bot Blue", "Bot Yellow", "Bot Green"};
    for (size_t i = 0; i < 4; ++i) {
        Bot* bot = MakeBot(names[i], corners[i], meshes::PairMaterials()[i]);
        auto* round = bot->Object().AddComponent<DemoRound>();
        round->bot = bot;
        // Across the floor first, then round: bots 0 and 2, 1 and 3 swap corners.
        for (size_t k = 0; k < 4; ++k) round->corners.push_back(corners[(i + 2 + k) % 4]);
    }
}

void BootNav() {
    // Stands alone, as the board demo does: no start-up hooks, no services, no interface.
    engine::SceneManager::Reset();
    engine::SceneManager::Get().SetBuildList({{"Navigation Demo", BuildNavDemoScene}});
    engine::SceneManager::Get().Boot(0);
}

}  // namespace content::demo
