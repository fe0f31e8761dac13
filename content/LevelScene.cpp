#include "content/LevelScene.h"

#include <cmath>

#include "content/meshes/Effects.h"
#include "content/templates/BoardTemplates.h"
#include "content/ui/TutorialHints.h"
#include "core/Services/Services.h"
#include "core/Startup/EngineConstants.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/resources/Json.h"
#include "engine/resources/Resources.h"
#include "engine/routine/Routine.h"
#include "gameplay/GameSequence.h"
#include "gameplay/LevelData.h"
#include "gameplay/LevelGrid.h"
#include "presentation/AdaptiveCameraFOV.h"
#include "presentation/BoardFit.h"
#include "presentation/Debug.h"
#include "presentation/PairHints.h"
#include "services/GameStorage.h"
#include "services/Storages/Storages.h"

namespace content {

namespace {

std::filesystem::path& LevelsFolderSetting() {
    static std::filesystem::path folder = std::filesystem::path(TETHER_CONTENT_DIR) / "levels";
    return folder;
}

struct LevelList {
    std::vector<std::string> Levels;

    template <class V>
    void Visit(V& v) {
        v("Levels", Levels);
    }
};

constexpr const char* LEVEL_LIST = "levels.json";

// A level that could not be built says so on screen and, after a moment to read it, passes the
// player on to the next level: an empty board could never be won and would hold them there.
class RefusedLevel : public engine::ComponentT<RefusedLevel> {
public:
    static constexpr double READ_SECONDS = 2.5;

protected:
    void OnStart() override { StartRoutine(MoveOn()); }

private:
    engine::Routine MoveOn() {
        co_await engine::Seconds(READ_SECONDS);
        ISceneService* scenes = Services::Scene();
        ILevelsService* levels = Services::Levels();
        if (!scenes || !levels) co_return;
        auto& storage = Tarvo::Storages::Storages::Get<GameStorage>();
        if (!storage.AdvanceLevel()) co_return;
        Tarvo::Storages::Storages::Save<GameStorage>();
        const int32_t buildIndex = levels->GetLevelIndex(storage.Data.Level) + EngineConstants::START_LEVEL_INDEX;
        // Not awaited: the switch unloads this scene and this component with it.
        scenes->LoadSceneCoroutine(buildIndex, true);
    }
};

void ShowRefused(const std::string& source) {
    ui::TutorialHintData message;
    message.Text = "This level could not be opened (" + source + "). On to the next one!";
    ui::BuildTutorialHints({message});
    engine::CreateObject("Refused Level")->AddComponent<RefusedLevel>();
}

// The level's camera: the board lies on z = 0 and is seen straight on from the front.
//
// From far off, through a narrow view: the finger's point on the board is taken at the picked
// block's distance from the camera, which for a block off the screen's middle lies beyond the
// board's plane, so the point (and the block with it) sits farther out than the finger. From 10
// units a block three units off the middle stood a tenth of a cell off the finger for good; from
// 30 units it is a hundredth. The view angles give the board the same size on screen as the
// fit's defaults do from 10 units.
constexpr float CAMERA_DISTANCE = 30;

float SameFramingFov(float degreesFromTen) {
    return 2 * glm::degrees(std::atan(std::tan(glm::radians(degreesFromTen) * 0.5f) * 10 / CAMERA_DISTANCE));
}

void CreateCamera() {
    engine::SceneObject* cameraObject = engine::CreateObject("Main Camera");
    cameraObject->GetTransform().SetPosition({0, 0, -CAMERA_DISTANCE});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->IsMain = true;
    camera->SetFieldOfView(SameFramingFov(40));
    // A soft sky behind the board rather than a flat colour.
    camera->ClearFlags = engine::CameraClear::Sky;
    // Fitted to the phone's shape, and kept whole between the bar and the hint on any window.
    auto* fit = cameraObject->AddComponent<AdaptiveCameraFOV>();
    fit->_referenseMinFieldOfView = SameFramingFov(fit->_referenseMinFieldOfView);
    fit->_referenseMaxFieldOfView = SameFramingFov(fit->_referenseMaxFieldOfView);
    cameraObject->AddComponent<BoardFit>();
}

}  // namespace

std::filesystem::path LevelsFolder() { return LevelsFolderSetting(); }
void SetLevelsFolder(std::filesystem::path folder) { LevelsFolderSetting() = std::move(folder); }

std::vector<engine::BuildEntry> LevelBuildEntries() {
    RegisterBoardTemplates();
    const std::filesystem::path listPath = LevelsFolder() / LEVEL_LIST;
    std::string text;
    std::string error;
    LevelList list;
    if (!engine::ReadFile(listPath, engine::FilePurpose::LevelList, text, error) || !engine::ParseRecord(text, list, LEVEL_LIST, error)) {
        Debug::LogError(error + "; the build has no level scenes");
        return {};
    }
    std::vector<engine::BuildEntry> entries;
    for (size_t k = 0; k < list.Levels.size(); ++k) {
        const std::string& name = list.Levels[k];
        const std::filesystem::path file = LevelsFolder() / name;
        const std::string sceneName = std::filesystem::path(name).stem().string();
        if (name.empty() || file.filename() != std::filesystem::path(name)) {
            Debug::LogError(std::string(LEVEL_LIST) + ": member \"Levels[" + std::to_string(k) +
                               "]\": expected the name of a file beside the list, got \"" + name +
                               "\"; the scene keeps its place but stays empty");
            entries.push_back({sceneName, [](engine::Scene&) { CreateCamera(); }});
            continue;
        }
        entries.push_back({sceneName, [file](engine::Scene&) { BuildLevelScene(file); }});
    }
    return entries;
}

bool BuildLevelScene(const std::filesystem::path& file) {
    CreateCamera();
    const std::string source = file.filename().string();
    ShapeGrid shape;
    std::string error;
    if (!LoadLevelFile(file, source, GameSequence::KindOfCellValue, shape, error)) {
        Debug::LogError(error);
        ShowRefused(source);
        return false;
    }
    const float scale = GameSequence::ScaleFactorOf(shape);
    if (!(scale > 0) || !std::isfinite(scale)) {
        Debug::LogError(source + ": level refused: its width gives a scale factor of " + std::to_string(scale) +
                           " under GameConfig's reference widths and scales; a board needs a positive size");
        ShowRefused(source);
        return false;
    }

    engine::SceneObject* gridParent = engine::CreateObject("Grid");
    engine::SceneObject* level = engine::CreateObject("Level");
    auto* levelGrid = level->AddComponent<LevelGrid>();
    levelGrid->ShapeGrid = std::move(shape);
    // Confetti over the whole view of the level's camera, shown when the level is won.
    engine::SceneObject* victory = engine::CreateObject("Victory");
    meshes::BuildVictoryEffect(*victory, 4.5f, 7.5f);
    victory->SetActive(false);
    auto* sequence = engine::CreateObject("GameSequence")->AddComponent<GameSequence>();
    sequence->_gridParent = gridParent;
    sequence->_grid = levelGrid;
    sequence->_victoryObjects = victory;
    auto* hints = sequence->Object().AddComponent<PairHints>();
    hints->_corridorTemplate = engine::TemplateRef(CORRIDOR_HINT_TEMPLATE);
    hints->_markTemplate = engine::TemplateRef(BLOCKER_MARK_TEMPLATE);
    const ui::LevelGuide guide = ui::ReadLevelGuide(file);
    sequence->Par = guide.Par;
    ui::BuildTutorialHints(guide.Hints, guide.Moves);
    return true;
}

}  // namespace content
