/*
 * Reads what a level file says about teaching and scoring its level, repairs or drops values that
 * cannot be used, and builds the hints as overlays with canvases of their own. Faulty input is
 * logged and replaced by defaults, so a level stays playable without its guide. Building a hint
 * looks up its text id, adds the speech bubble and, if asked for, a finger, then gives the looping
 * clip to the root and sets when the hint goes away.
 */
#include "content/ui/TutorialHints.h"

#include <cmath>

#include "content/ui/Art.h"
#include "content/ui/Widgets.h"
#include "engine/core/World.h"
#include "engine/resources/Json.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "lib/Localisation/LocalisationAssets.h"
#include "lib/Localisation/LocalisationConstants.h"
#include "presentation/Debug.h"
#include "presentation/UI/CanvasFit.h"
#include "presentation/UI/HudRegion.h"
#include "presentation/TutorialHand.h"
#include "presentation/TutorialObject.h"

namespace content::ui {

namespace {

using engine::AnimatedProperty;
using engine::AnimationClip;

void BuildHint(const TutorialHintData& hint, int index, const LevelMove* move) {
    engine::SceneObject* root = Node(nullptr, "Tutorial Hint " + std::to_string(index));
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->scaleMode = engine::Canvas::ScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = {1080, 1920};
    canvas->matchWidthOrHeight = 0.5f;
    root->AddComponent<CanvasFit>();
    // Under the screens, over the board; a hint is read, never touched.
    canvas->sortingOrder = -10;
    canvas->blocksRaycasts = false;

    // Bubbles stack upwards from the bottom: the first starts at 150, the second at 370. At a
    // height of 190 that leaves 30 between them.
    SceneObject* bubble = Placed(root, "Bubble", {0.5f, 0}, {0.5f, 0}, {900, 190}, {0, 150 + 220.0f * index});
    bubble->AddComponent<HudRegion>()->_edge = HudRegion::Edge::Bottom;
    Picture(bubble, PANEL_SPRITE, Color{1, 1, 1, 0.94f}, true);
    Label(Stretched(bubble, "Text", 28), HintTextId(hint), hint.Text, 62, palette::kInk);

    AnimationClip clip("Hint", true);
    clip.SetLength(2.4f);
    clip.AddTransform("Bubble", AnimatedProperty::LocalScale, Keys({{0, 1}, {1.2f, 1.03f}, {2.4f, 1}}),
                      Keys({{0, 1}, {1.2f, 1.03f}, {2.4f, 1}}), {});
    if (hint.Finger && move) {
        SceneObject* ghost = Placed(root, "Ghost", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        // Ghost and finger start fully clear; the clip has no tracks for them, as TutorialHand
        // gets both and the move to show.
        Picture(ghost, SLOT_SPRITE, Color{1, 1, 1, 0}, true);
        SceneObject* finger = Placed(root, "Finger", {0.5f, 0.5f}, {0.5f, 0.5f}, {170, 170}, {0, 0});
        Picture(finger, TOUCH_SPRITE, Color{1, 1, 1, 0});
        auto* hand = finger->AddComponent<TutorialHand>();
        hand->_ghost = ghost->GetComponent<engine::RectTransform>();
        // The coordinates are copied, since `move` points into the caller's list and must not be
        // kept.
        hand->_press = {move->Press.x, move->Press.y};
        hand->_release = {move->Release.x, move->Release.y};
    } else if (hint.Finger) {
        // No move known: a plain gesture of dragging.
        SceneObject* finger = Placed(root, "Finger", {0.5f, 0.5f}, {0.5f, 0.5f}, {170, 170}, {-220, -40});
        Picture(finger, TOUCH_SPRITE, Color::White());
        // Press, slide across the board, lift: the gesture that drags a block.
        clip.AddTransform("Finger", AnimatedProperty::LocalPosition, Keys({{0, -220}, {0.4f, -220}, {1.6f, 220}, {2.4f, 220}}),
                          {}, {});
        clip.AddTransform("Finger", AnimatedProperty::LocalScale, Keys({{0, 1.3f}, {0.35f, 1}, {1.6f, 1}, {1.9f, 1.3f}}),
                          Keys({{0, 1.3f}, {0.35f, 1}, {1.6f, 1}, {1.9f, 1.3f}}), {});
        // Alpha is zero at both ends of the loop, which hides the finger's jump from x = 220 back
        // to -220.
        clip.AddColor("Finger", Keys({{0, 1}}), Keys({{0, 1}}), Keys({{0, 1}}),
                      Keys({{0, 0}, {0.3f, 1}, {1.7f, 1}, {2.1f, 0}, {2.4f, 0}}));
    }
    PlayOnShow(root, std::move(clip));

    auto* tutorial = root->AddComponent<TutorialObject>();
    tutorial->_disableAfterMerge = hint.DisableAfterMerge;
    if (hint.Finger && move) {
        // A tap that moves nothing has not learnt the move: the hint stays until a block is
        // picked up, and comes back to a player who has stopped.
        tutorial->_disableAfterDrag = true;
        if (hint.ReturnAfter > 0) {
            // Sits on a node of its own rather than under the hint, so hiding the hint's root does
            // not switch it off as well.
            auto* comeback = Node(nullptr, "Tutorial Return " + std::to_string(index))->AddComponent<HintReturn>();
            comeback->_hint = tutorial;
            comeback->_idleSeconds = hint.ReturnAfter;
        }
    }
}

}  // namespace

LevelGuide ReadLevelGuide(const std::filesystem::path& file) {
    std::string text, error;
    LevelGuide record;
    const std::string source = file.filename().string();
    // One failed step, reading or parsing, drops the whole record, including members that may
    // already have been filled in.
    if (!engine::ReadFile(file, engine::FilePurpose::Hints, text, error) ||
        !engine::ParseRecord(text, record, source, error)) {
        Debug::LogError(error + "; the level is played without tutorial hints, moves or par");
        return {};
    }
    if (record.Par < 0) {
        Debug::LogError(source + ": member \"Par\": expected a number of moves from 0, got " + std::to_string(record.Par) +
                        "; the level has no par");
        // A par of 0 stands for "no par"; the hints and moves are kept.
        record.Par = 0;
    }
    for (size_t i = 0; i < record.Moves.size(); ++i) {
        const MovePoint& r = record.Moves[i].Release;
        // NaN needs the finite test, because it would pass both comparisons with 1000. One bad
        // release clears the whole list, and a hint with a finger then falls back to the plain
        // dragging gesture.
        if (!std::isfinite(r.x) || !std::isfinite(r.y) || std::abs(r.x) > 1000 || std::abs(r.y) > 1000) {
            Debug::LogError(source + ": member \"Moves[" + std::to_string(i) +
                            "].Release\": expected a point on the board; the hint shows no move");
            record.Moves.clear();
            break;
        }
    }
    return record;
}

// Reads and checks the whole file, so a fault in par or moves is logged here too.
std::vector<TutorialHintData> ReadTutorialHints(const std::filesystem::path& file) { return ReadLevelGuide(file).Hints; }

std::string HintTextId(const TutorialHintData& hint) {
    // An id of its own wins without loading any data; with neither id nor text there is nothing to
    // search for, and the empty id is returned.
    if (!hint.Id.empty() || hint.Text.empty()) return hint.Id;
    Tarvo::Localisation::DataAsset english;
    std::string error, warning;
    const std::string name = std::string(Tarvo::Localisation::LocalisationConstants::RESOURCES_DATA_PATH) +
                             Tarvo::Localisation::LanguageTypeName(Tarvo::Localisation::LanguageType::English);
    if (Tarvo::Localisation::LoadDataAsset(name, english, error, warning) != Tarvo::Localisation::LoadResult::Loaded)
        return "";
    for (const auto& entry : english.LocalisationData)
        if (entry.Content == hint.Text) return entry.Id;
    return "";
}

void BuildTutorialHints(const std::vector<TutorialHintData>& hints, const std::vector<LevelMove>& moves) {
    RegisterUiArt();
    // All hints get the same first move; without moves the pointer is null, which BuildHint takes
    // as "no move known".
    const LevelMove* first = moves.empty() ? nullptr : &moves.front();
    for (size_t i = 0; i < hints.size(); ++i) BuildHint(hints[i], static_cast<int>(i), first);
}

}  // namespace content::ui
