#pragma once
// A level scene built in the test: the real block templates on the real 2D physics, a camera
// looking at the board from the front, and GameConfig set to a known board (scale 1, three item
// kinds, three colours). Cell value 1 is a matching block, 2 an obstacle standing for every
// other kind of block. The configuration assets are shared by the process, so they are put back
// after each test.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Fixture.h"
#include "content/templates/BoardTemplates.h"
#include "core/Configs/Configs.h"
#include "core/Configs/GameConfig.h"
#include "core/Configs/RemoteConfig.h"
#include "engine/app/FrameLoop.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics3d/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "gameplay/Block.h"
#include "gameplay/BlockBase.h"
#include "gameplay/GameSequence.h"
#include "gameplay/LevelGrid.h"

namespace boardtest {

// Any block that is not a matching block: it stands in the way and never moves.
class Obstacle : public engine::ComponentT<Obstacle, BlockBase> {};

inline constexpr const char* OBSTACLE_TEMPLATE = "Test Obstacle";

using enginetest::RecordingLog;

// Rows of cell values and the pairs, as a level file holds them.
inline ShapeGrid Shape(std::vector<std::vector<int32_t>> rows, std::vector<GridPosition> from,
                       std::vector<GridPosition> to) {
    ShapeGrid g;
    for (auto& r : rows) g.Rows.push_back({std::move(r)});
    g.From = std::move(from);
    g.To = std::move(to);
    return g;
}

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResetEngine();
        engine::SetLogHandler(&log);
        engine::Screen::SetSize(1080, 1920);
        content::RegisterBoardTemplates();
        engine::World::Get().RegisterTemplateBuilder(OBSTACLE_TEMPLATE, [](engine::SceneObject& root) {
            root.SetLayer(content::BLOCK_LAYER);
            root.AddComponent<engine::Rigidbody2D>()->SetKinematic(true);
            auto* box = root.AddComponent<engine::BoxCollider2D>();
            box->SetSize({0.8f, 0.8f});
            box->SetEdgeRadius(0.05f);
            root.AddComponent<Obstacle>();
            engine::CreateObject("Pick", &root.GetTransform())->AddComponent<engine::BoxCollider>();
        });

        config = Tarvo::Configs::Configs::Get<GameConfig>();
        ASSERT_NE(config, nullptr);
        remote = Tarvo::Configs::Configs::Get<Tarvo::Remote::RemoteConfig>();
        ASSERT_NE(remote, nullptr);
        // A table test may start a case afresh with SetUp: the values to put back stay the first.
        if (!savedConfig) {
            savedConfig = *config;
            savedRemote = remote->Data;
        }

        config->GridObjectsData.GridObjects = {{engine::TemplateRef(content::MATCHING_BLOCK_TEMPLATE), {}},
                                               {engine::TemplateRef(OBSTACLE_TEMPLATE), {}}};
        config->SwapPointPrefab = engine::TemplateRef(content::CELL_MARKER_TEMPLATE);
        config->LinkPrefab = engine::TemplateRef(content::LINK_TEMPLATE);
        config->BlockLayer = 1 << content::BLOCK_LAYER;
        config->ReferenseWidth = 3;
        config->ReferenseScale = 1;
        config->SecondReferenseWidth = 4;
        config->SecondReferenseScale = 1;
        config->BlocksData.clear();
        for (int k = 0; k < 3; ++k)
            config->BlocksData.push_back({engine::TemplateRef(content::ItemTemplateName(k)), "icon " + std::to_string(k)});
        config->BlockMaterials = {"Pair 0", "Pair 1", "Pair 2"};
        config->RandomFirstMaterial = false;
        config->SpawnItemsInBlocks = true;
        remote->Data.EnableBar = true;
        GameSequence::CreateBarItem = nullptr;
    }

    void TearDown() override {
        // Physics refusing a value, a missing template: nothing on a sound board logs an error.
        if (expectNoErrors) {
            EXPECT_TRUE(log.Of(engine::LogType::Error).empty()) << log.Of(engine::LogType::Error).front();
            EXPECT_TRUE(log.Of(engine::LogType::Exception).empty()) << log.Of(engine::LogType::Exception).front();
        }
        engine::ResetEngine();
        GameSequence::CreateBarItem = nullptr;
        if (savedConfig) {
            *config = *savedConfig;
            remote->Data = savedRemote;
            savedConfig.reset();
        }
        engine::SetLogHandler(nullptr);
    }

    // The level scene: camera, grid parent, LevelGrid and controller, built as a scene builder
    // would, then the board set up at once.
    GameSequence* Build(const ShapeGrid& shape, engine::Vec3 cameraPosition = {0, 0, -10}) {
        Load(shape, cameraPosition);
        sequence->InitGame();
        return sequence;
    }

    // The same scene with its board left to the controller's own start, as in the game.
    void Load(const ShapeGrid& shape, engine::Vec3 cameraPosition = {0, 0, -10}) {
        engine::SceneManager::Get().SetBuildList({{"Level", [this, shape, cameraPosition](engine::Scene&) {
                                                       auto* cam = engine::CreateObject("Main Camera");
                                                       cam->GetTransform().SetPosition(cameraPosition);
                                                       cam->AddComponent<engine::Camera>()->IsMain = true;
                                                       gridParent = engine::CreateObject("Grid");
                                                       auto* level = engine::CreateObject("Level")->AddComponent<LevelGrid>();
                                                       level->ShapeGrid = shape;
                                                       sequence = engine::CreateObject("GameSequence")->AddComponent<GameSequence>();
                                                       sequence->_gridParent = gridParent;
                                                       sequence->_grid = level;
                                                   }}});
        engine::Scene* scene = engine::SceneManager::Get().LoadScene(0);
        engine::SceneManager::Get().SetActiveScene(scene);
    }

    // The block standing in a cell, as built.
    template <class T = Block>
    T* At(GridPosition g) const {
        const auto& cells = sequence->GridPositions();
        for (size_t i = 0; i < cells.size(); ++i)
            if (cells[i] == g) return dynamic_cast<T*>(sequence->Blocks()[i].Get());
        return nullptr;
    }

    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::FrameLoop::RunFrame(1.0 / 60.0);
    }

    // Frames until the condition holds, at most `limit`; the number of frames it took, or -1.
    static int FramesUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            engine::FrameLoop::RunFrame(1.0 / 60.0);
            if (done()) return i;
        }
        return -1;
    }

    RecordingLog log;
    bool expectNoErrors = true;
    GameConfig* config = nullptr;
    Tarvo::Remote::RemoteConfig* remote = nullptr;
    GameSequence* sequence = nullptr;
    engine::SceneObject* gridParent = nullptr;

private:
    std::optional<GameConfig> savedConfig;
    Tarvo::Remote::RemoteConfigData savedRemote;
};

}  // namespace boardtest
