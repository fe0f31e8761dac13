#include "gameplay/GameSequence.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Configs/Configs.h"
#include "core/Configs/GameConfig.h"
#include "core/Configs/RemoteConfig.h"
#include "core/Services/IRemoteService.h"
#include "core/Services/Services.h"
#include "core/Services/ServicesEvents.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Physics.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "gameplay/Block.h"
#include "gameplay/BlockBase.h"
#include "gameplay/Blocks/DeathBlock.h"
#include "gameplay/LevelGrid.h"
#include "gameplay/Links/Link.h"
#include "gameplay/MergeParticles.h"
#include "lib/ExtensionMethods/ExtensionMethods.h"
#include "presentation/BlockItem.h"
#include "presentation/Debug.h"

namespace ext = Tarvo::Utils::ExtensionMethods;
using engine::Vec2;
using engine::Vec3;

namespace {

const ShapeGrid& EmptyShape() {
    static const ShapeGrid empty;
    return empty;
}

bool EnableBar() {
    if (auto* remote = Services::Remote()) return remote->RemoteConfigData().EnableBar;
    // No remote service (a level played on its own): the built-in remote defaults.
    if (auto* defaults = Tarvo::Configs::Configs::Get<Tarvo::Remote::RemoteConfig>()) return defaults->Data.EnableBar;
    return Tarvo::Remote::RemoteConfigData{}.EnableBar;
}

}  // namespace

const ::GameConfig& GameSequence::GameConfig() { return BlockBase::GameConfig(); }

void GameSequence::OnCreate() {
    Instance = this;
    MakeActive();
}

void GameSequence::OnStart() { StartRoutine(StartSequence()); }

void GameSequence::OnDestroy() {
    // A level left before it is won must not leave its handler behind on the game-wide event.
    if (_victoryHandlerSubscribed) ServicesEvents::OnVictory -= engine::Bind(this, &GameSequence::OnGameVictory);
    _victoryHandlerSubscribed = false;
    ResignActive();
}

void GameSequence::RemapRefs(engine::RefRemapper& r) {
    r(_gridParent);
    r(_grid);
    r(_victoryObjects);
    r(_blocks);
}

// ---- the grid ----

CellKind GameSequence::KindOfCellValue(int32_t value) {
    const auto& objects = GameConfig().GridObjectsData.GridObjects;
    if (value <= 0 || static_cast<size_t>(value) > objects.size()) return CellKind::NoTemplate;
    const BlockBase* prefab = objects[static_cast<size_t>(value - 1)].Block.GetComponent<BlockBase>();
    if (!prefab) return CellKind::NoTemplate;
    return dynamic_cast<const Block*>(prefab) ? CellKind::MatchingBlock : CellKind::OtherBlock;
}

float GameSequence::ScaleFactorOf(const ShapeGrid& grid) {
    int minColumn = 999;
    int maxColumn = -1;
    for (const ShapeGridElement& row : grid.Rows)
        for (size_t j = 0; j < row.Columns.size(); ++j)
            if (row.Columns[j] != 0) {
                minColumn = std::min(minColumn, static_cast<int>(j));
                maxColumn = std::max(maxColumn, static_cast<int>(j));
            }
    const float width = static_cast<float>(maxColumn - minColumn + 1);
    const ::GameConfig& c = GameConfig();
    return c.ReferenseScale + (width - static_cast<float>(c.ReferenseWidth)) *
                                  (c.SecondReferenseScale - c.ReferenseScale) /
                                  (static_cast<float>(c.SecondReferenseWidth) - static_cast<float>(c.ReferenseWidth));
}

std::vector<GridPosition> GameSequence::GetGridPositions(const ShapeGrid& grid) const {
    std::vector<GridPosition> positions;
    for (size_t y = 0; y < grid.Rows.size(); ++y) {
        const auto& columns = grid.Rows[y].Columns;
        for (size_t x = 0; x < columns.size(); ++x)
            if (columns[x] != 0) positions.emplace_back(static_cast<int>(x), static_cast<int>(y));
    }
    return positions;
}

std::vector<Vec3> GameSequence::GetWorldPositions(const std::vector<GridPosition>& positions, float scaleFactor) {
    engine::Transform* parent = _gridParent ? &_gridParent->GetTransform() : nullptr;
    if (engine::Camera* camera = engine::Camera::Main(); camera && parent) {
        const float depth = glm::distance(camera->GetTransform().Position(), parent->Position());
        const int w = engine::Screen::Width();
        const int h = engine::Screen::Height();
        const Vec3 centre = camera->ScreenToWorldPoint(
            {static_cast<float>(w / 2), static_cast<float>(h / 2), depth});
        parent->SetPosition({centre.x, centre.y, 0});
    } else if (!camera) {
        Debug::LogWarning("GameSequence: no main camera; the board is centred on its grid parent as it stands");
    }

    std::vector<Vec3> points = ext::ToVector3List(positions);
    for (Vec3& p : points) p = {p.x * scaleFactor, -(p.y * scaleFactor), p.z * scaleFactor};
    if (points.empty()) return points;
    const Vec3 mean = ext::Average(points);
    const Vec3 p = parent ? parent->Position() : Vec3(0, 0, 0);
    for (Vec3& point : points) point = point - (mean - p);
    return points;
}

bool GameSequence::GetNearSwapPosition(const Block& block, GridPosition& gridPosition) const {
    return block.NearSwapPosition(*this, gridPosition);
}

// ---- the set-up ----

void GameSequence::InitGame() {
    if (_gameInited || Building()) {
        // A second board on top of the first could never be won.
        Debug::LogWarning("GameSequence: InitGame runs once per level; the board is already built");
        return;
    }
    BeginBuild();
    SpawnStep(0, GridPositions().size());
    PairStep(0, GridPositions().size());
    FinishBuild();
}

size_t GameSequence::CellCount() const {
    size_t n = 0;
    if (_grid)
        for (const ShapeGridElement& row : _grid->ShapeGrid.Rows)
            n += static_cast<size_t>(std::count_if(row.Columns.begin(), row.Columns.end(), [](int32_t v) { return v != 0; }));
    return n;
}

bool GameSequence::BoardPending() {
    const GameSequence* s = Instance.Get();
    if (!s || s->_gameInited || !s->Object().IsActiveInHierarchy()) return false;
    return s->Building() || s->CellCount() > BUILD_CELLS_PER_FRAME;
}

void GameSequence::BeginBuild() {
    const ::GameConfig& config = GameConfig();
    if (config.RandomFirstMaterial)
        _currentBlockMaterial = engine::Random::Range(0, static_cast<int>(config.BlockMaterials.size()));
    _currentItemId = engine::Random::Range(0, static_cast<int>(config.BlocksData.size()));

    const ShapeGrid& shape = _grid ? _grid->ShapeGrid : EmptyShape();
    if (!_grid) Debug::LogError("GameSequence: no LevelGrid is set; the board stays empty");
    LevelScaleFactor = ScaleFactorOf(shape);
    SetCells(GetGridPositions(shape));
    SetWorldPositions(GetWorldPositions(GridPositions(), LevelScaleFactor));
    _blocks.clear();
    _blocks.reserve(GridPositions().size());
    _enableBar = EnableBar();
    IndexCells(shape, GridPositions(), GridPositions().size(), _fromIndex, _blockIndex);
    SetBuilding(true);
}

void GameSequence::IndexCells(const ShapeGrid& grid, const std::vector<GridPosition>& gridPositions, size_t blocks,
                              GridMap<size_t>& fromIndex, GridMap<size_t>& cellIndex) {
    // First occurrences, as the lists would be searched from the front.
    fromIndex.Clear();
    fromIndex.Reserve(grid.From.size());
    for (size_t k = 0; k < grid.From.size(); ++k) fromIndex.TryAdd(grid.From[k], k);
    cellIndex.Clear();
    cellIndex.Reserve(gridPositions.size());
    for (size_t j = 0; j < gridPositions.size() && j < blocks; ++j) cellIndex.TryAdd(gridPositions[j], j);
}

void GameSequence::SpawnStep(size_t from, size_t to) {
    const ShapeGrid& shape = _grid ? _grid->ShapeGrid : EmptyShape();
    to = std::min(to, std::min(GridPositions().size(), WorldPositions().size()));
    for (size_t i = from; i < to; ++i) _blocks.emplace_back(SpawnCell(GridPositions()[i], WorldPositions()[i], shape));
}

void GameSequence::PairStep(size_t from, size_t to) {
    const ShapeGrid& shape = _grid ? _grid->ShapeGrid : EmptyShape();
    to = std::min({to, GridPositions().size(), _blocks.size()});
    for (size_t i = from; i < to; ++i) InitCell(_blocks, GridPositions(), i, shape, _fromIndex, _blockIndex);
}

void GameSequence::FinishBuild() {
    ColorPairs();
    _fromIndex.Clear();
    _blockIndex.Clear();
    SetBuilding(false);
    _gameInited = true;
    StartRoutine(GameFlow());
}

const BlockBase* GameSequence::GetBlockPrefab(GridPosition position, const ShapeGrid& grid) const {
    const int32_t v = grid.CellValue(position);
    if (v <= 0) return nullptr;
    const auto& objects = GameConfig().GridObjectsData.GridObjects;
    if (static_cast<size_t>(v) > objects.size()) return nullptr;
    return objects[static_cast<size_t>(v - 1)].Block.GetComponent<BlockBase>();
}

BlockBase* GameSequence::SpawnCell(GridPosition cell, Vec3 worldPosition, const ShapeGrid& grid) {
    const BlockBase* prefab = GetBlockPrefab(cell, grid);
    if (!prefab) {
        // Level files are checked when they load; a shape handed over unchecked keeps its place
        // in the list so that block i still stands in cell i.
        Debug::LogError("GameSequence: no block template for cell " + CellText(cell) + " (value " +
                        std::to_string(grid.CellValue(cell)) + "); the cell stays empty");
        return nullptr;
    }
    engine::Transform* parent = _gridParent ? &_gridParent->GetTransform() : nullptr;
    // The copy wakes up where it belongs: bodies and colliders are made in place rather than all
    // at the template's spot and moved out one by one.
    engine::BuildScope scope;
    BlockBase* block = engine::Instantiate(*prefab, parent);
    engine::Transform& t = block->GetTransform();
    t.SetLocalScale(t.LocalScale() * LevelScaleFactor);
    block->SetPosition({worldPosition.x, worldPosition.y});
    return block;
}

std::vector<engine::Ref<BlockBase>> GameSequence::SpawnBlocks(const std::vector<GridPosition>& gridPositions,
                                                              const std::vector<Vec3>& worldPositions,
                                                              const ShapeGrid& grid) {
    std::vector<engine::Ref<BlockBase>> blocks;
    blocks.reserve(worldPositions.size());
    // A position without a cell has no block (and no cell to name).
    for (size_t i = 0; i < worldPositions.size(); ++i)
        blocks.emplace_back(i < gridPositions.size() ? SpawnCell(gridPositions[i], worldPositions[i], grid) : nullptr);
    return blocks;
}

void GameSequence::InitBlocks(const std::vector<engine::Ref<BlockBase>>& blocks,
                              const std::vector<GridPosition>& gridPositions, const ShapeGrid& grid) {
    _enableBar = EnableBar();
    GridMap<size_t> fromIndex;
    GridMap<size_t> cellIndex;
    IndexCells(grid, gridPositions, blocks.size(), fromIndex, cellIndex);
    for (size_t i = 0; i < blocks.size() && i < gridPositions.size(); ++i)
        InitCell(blocks, gridPositions, i, grid, fromIndex, cellIndex);
    ColorPairs();
}

void GameSequence::InitCell(const std::vector<engine::Ref<BlockBase>>& blocks,
                            const std::vector<GridPosition>& gridPositions, size_t i, const ShapeGrid& grid,
                            const GridMap<size_t>& fromIndex, const GridMap<size_t>& cellIndex) {
    BlockBase* base = blocks[i].Get();
    if (!base) return;
    auto* block = dynamic_cast<Block*>(base);
    if (!block) {
        // A death block finds the blocks it rests on among all of them.
        if (auto* death = dynamic_cast<DeathBlock*>(base)) death->Init(blocks, gridPositions[i]);
        else base->Init(gridPositions[i]);
        return;
    }
    const size_t* from = fromIndex.Find(gridPositions[i]);
    // A partner: initialised together with its main block.
    if (!from) return;
    const size_t k = *from;
    const BlockData* data = GameConfig().SpawnItemsInBlocks ? GetUnusedBlockData() : nullptr;

    Block* partner = nullptr;
    GridPosition partnerCell{0, 0};
    if (const size_t* j = k < grid.To.size() ? cellIndex.Find(grid.To[k]) : nullptr) {
        partner = dynamic_cast<Block*>(blocks[*j].Get());
        partnerCell = gridPositions[*j];
    }
    if (!partner) {
        Debug::LogError("GameSequence: the matching block at " + CellText(gridPositions[i]) +
                        " has no matching partner; it stays unpaired");
        block->Init(BlockInitData{nullptr, nullptr, nullptr, gridPositions[i], true});
        return;
    }

    BarItem* bar = nullptr;
    if (_enableBar && data && CreateBarItem) bar = CreateBarItem(data->Icon);
    const BlockItem* item = data ? data->ItemPrefab.GetComponent<BlockItem>() : nullptr;
    block->Init(BlockInitData{partner, item, bar, gridPositions[i], true});
    partner->Init(BlockInitData{block, item, bar, partnerCell, false});
    block->OnMerge += engine::Bind(this, &GameSequence::OnMergeBlocks);
    ++_linksCount;
    CreateLink(*block, *partner);
}

void GameSequence::ColorPairs() {
    for (const auto& ref : _blocks) {
        auto* block = dynamic_cast<Block*>(ref.Get());
        if (!block || block->ColorApplied) continue;
        const engine::MaterialPtr m = GetBlockNextMaterial();
        block->ApplyColor(m);
        if (Block* partner = block->ConnectedBlock()) partner->ApplyColor(m);
    }
}

const BlockData* GameSequence::GetUnusedBlockData() {
    const auto& kinds = GameConfig().BlocksData;
    if (kinds.empty()) return nullptr;
    if (_currentItemId < 0 || static_cast<size_t>(_currentItemId) >= kinds.size()) _currentItemId = 0;
    const BlockData* result = &kinds[static_cast<size_t>(_currentItemId)];
    if (static_cast<size_t>(++_currentItemId) >= kinds.size()) _currentItemId = 0;
    return result;
}

engine::MaterialPtr GameSequence::GetBlockNextMaterial() {
    const auto& materials = GameConfig().BlockMaterials;
    if (materials.empty()) return nullptr;
    if (_currentBlockMaterial < 0 || static_cast<size_t>(_currentBlockMaterial) >= materials.size())
        _currentBlockMaterial = 0;
    const std::string& name = materials[static_cast<size_t>(_currentBlockMaterial)];
    if (static_cast<size_t>(++_currentBlockMaterial) >= materials.size()) _currentBlockMaterial = 0;
    return engine::MaterialRef(name).Get();
}

void GameSequence::CreateLink(Block& fBlock, Block& sBlock) {
    const engine::TemplateRef& ref = GameConfig().LinkPrefab;
    const engine::SceneObject* prefab = ref.Get();
    if (!prefab) {
        if (!ref.Empty()) Debug::LogError("GameConfig.json: member \"LinkPrefab\": no template named \"" + ref.name + "\"");
        return;
    }
    engine::SceneObject* copy = engine::Instantiate(*prefab);
    if (Link* link = copy->GetComponent<Link>()) link->Init(&fBlock, &sBlock);
}

// ---- the play ----

namespace {

// The finger, or the mouse. The drag step after a lift still sees the press (the input service
// notices the lift in the frame's per-frame step, after the physics steps) and must not pull
// the block towards a mouse that was never used.
Vec3 PointerPosition() { return engine::Input::PointerPosition(); }

bool Pressed() {
    const IInputService* input = Services::Input();
    return input && input->IsPressed();
}

// The pointer on the board plane, at the depth of the block being dragged.
Vec2 PointOnBoard(const engine::Camera& camera, const BlockBase& picked) {
    const Vec3 pointer = PointerPosition();
    const float depth = glm::distance(camera.GetTransform().Position(), Vec3(picked.Position(), 0));
    const Vec3 world = camera.ScreenToWorldPoint({pointer.x, pointer.y, pointer.z + depth});
    return {world.x, world.y};
}

void Haptic(FeedbackHapticTypes type) {
    if (IFeedbackService* feedback = Services::Feedback()) feedback->Haptic(type);
}

}  // namespace

engine::Routine GameSequence::StartSequence() {
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    ServicesEvents::OnVictory += engine::Bind(this, &GameSequence::OnGameVictory);
    _victoryHandlerSubscribed = true;
    // A board already built by hand (a tool, a test) is not built twice.
    if (_gameInited || Building()) co_return;
    const size_t cells = CellCount();
    if (cells <= BUILD_CELLS_PER_FRAME) {
        InitGame();
        co_return;
    }
    // A big board: its blocks first, then their pairs, a share of the cells each frame. The
    // blocks stand still meanwhile (no pair is awake yet), the input loop starts once the board
    // stands whole, and the pairs all wake together on the frame after (Block::WakeWithBoard).
    BeginBuild();
    SetBuiltOverFrames(true);
    const size_t n = GridPositions().size();
    for (size_t i = 0; i < n; i += BUILD_CELLS_PER_FRAME) {
        SpawnStep(i, i + BUILD_CELLS_PER_FRAME);
        co_await engine::NextFrame();
    }
    for (size_t i = 0; i < n; i += BUILD_CELLS_PER_FRAME) {
        PairStep(i, i + BUILD_CELLS_PER_FRAME);
        // With the last share every pair stands and takes its colour, a frame ahead: the blocks'
        // colour lookups are put back over the new colours on the covered frame that follows,
        // not on the frame the board wakes.
        if (i + BUILD_CELLS_PER_FRAME >= n) ColorPairs();
        co_await engine::NextFrame();
    }
    // The last pairs' items, links and slots have had their first frame: the frame the board
    // wakes in carries no first frames of its own. Nor the pairs' first connection tests: the
    // board stands still until then, so what they find now is what they would find then.
    WakeNextFrame();
    for (const auto& ref : _blocks)
        if (auto* block = dynamic_cast<Block*>(ref.Get())) block->AskPathAhead();
    FinishBuild();
    co_await engine::NextFrame();
    for (const auto& ref : _blocks)
        if (auto* block = dynamic_cast<Block*>(ref.Get())) block->WakeWithBoard();
}

void GameSequence::OnGameVictory() {
    if (_victoryObjects) _victoryObjects->SetActive(true);
    ServicesEvents::OnVictory -= engine::Bind(this, &GameSequence::OnGameVictory);
    _victoryHandlerSubscribed = false;
}

engine::Routine GameSequence::GameFlow() {
    engine::Ref<engine::Camera> camera = engine::Camera::Main();
    for (;;) {
        // One press is one move, however many blocks the finger picks up on its way.
        if (!Pressed()) _pressCounted = false;
        co_await engine::Until(Pressed);
        // The level's camera may come later than the controller; without one nothing is picked.
        if (!camera) camera = engine::Camera::Main();
        engine::RaycastHit hit;
        BlockBase* picked = nullptr;
        if (camera &&
            engine::Physics::Raycast(camera->ScreenPointToRay(Vec2(PointerPosition())), hit, 100,
                                     engine::Physics::DefaultRaycastLayers) &&
            hit.Collider)
            picked = hit.Collider->Object().GetComponentInParent<BlockBase>();
        // A connecting pair is no longer the finger's.
        if (auto* block = dynamic_cast<Block*>(picked); block && block->ConnectToBlock) picked = nullptr;
        if (!picked) {
            // Still down beside the blocks: look again next frame, so that a finger sliding onto
            // a block picks it up.
            co_await engine::NextFrame();
            continue;
        }

        engine::Ref<BlockBase> dragged = picked;
        picked->StartDrag(PointOnBoard(*camera, *picked), false);
        if (!_pressCounted) ++_movesCount;
        _pressCounted = true;
        OnDragStart.Raise(picked);
        do {
            if (!camera) break;
            Vec2 connectPoint;
            dragged->Drag(PointOnBoard(*camera, *dragged), connectPoint);
            co_await engine::NextPhysicsStep();
        } while (Pressed() && dragged && dragged->Object().IsActiveInHierarchy());
        if (dragged) dragged->EndDrag(false);
        co_await engine::NextFrame();
    }
}

void GameSequence::OnMergeBlocks(Block* first, Block* second) {
    if (!first || !second) return;
    first->Object().SetActive(false);
    second->Object().SetActive(false);
    const Vec2 middle = (first->Position() + second->Position()) / 2.0f;
    const Vec3 mid(middle, 0);

    if (const BlockItem* original = first->OriginalItem.Get()) {
        const engine::Transform& ft = first->GetTransform();
        engine::SceneObject* copy = engine::Instantiate(original->Object(), mid, ft.Rotation());
        engine::Transform& ct = copy->GetTransform();
        ct.SetLocalScale(ct.LocalScale() * LevelScaleFactor);
        if (BlockItem* item = copy->GetComponent<BlockItem>()) {
            BlockItemInitData data = GameConfig().BlockItemInitData;
            data.BarItem = first->BarItem;
            item->Init(data, Vec2(static_cast<engine::Vec3>(first->LastDirection)));
        }
    }
    SpawnDestroyParticles(*first, mid);
    OnMerge.Raise(first);
    ++_mergesCount;
    Haptic(FeedbackHapticTypes::MediumImpact);
    if (_mergesCount >= _linksCount) StartRoutine(VictoryCoroutine());
}

void GameSequence::SpawnDestroyParticles(const BlockBase& block, Vec3 worldPosition) {
    MergeParticles::Spawn(block, worldPosition, LevelScaleFactor);
}

engine::Routine GameSequence::VictoryCoroutine() {
    // By index: the list does not change, but a block may be gone by the time its turn comes.
    for (size_t i = 0; i < _blocks.size(); ++i) {
        BlockBase* block = _blocks[i].Get();
        if (!block || !block->Object().IsActiveInHierarchy() || dynamic_cast<DeathBlock*>(block)) continue;
        block->Object().SetActive(false);
        SpawnDestroyParticles(*block, {0, 0, 0});
        Haptic(FeedbackHapticTypes::LightImpact);
        co_await engine::Seconds(0.1);
    }
    co_await engine::Seconds(1.5);
    if (IGameService* game = Services::Game()) game->Victory();
    else Debug::LogWarning("GameSequence: the board is cleared but there is no game service to tell");
}
