#pragma once
// The tutorial hints of a level, read from its level file's optional "Hints" member:
//
//     "Hints": [{"Id": "hint.drag", "Text": "Drag a block", "DisableAfterMerge": false, "Finger": true}]
//
// "Id" is the hint's text id in the localisation data (every language has it), "Text" its English,
// shown when the language's data lacks the id. A hint without an "Id" is known by its English:
// the English data's entry with that text gives the id, so a level file written by a tool needs
// only the words.
// Each hint is an overlay of the level scene (drawn under the screens, never taking a touch): a
// speech bubble near the bottom of the screen and, with "Finger", a hand that shows the level's
// first move. It hides at the first press on the board or, with "DisableAfterMerge", at the
// first merge; a hint with a hand hides only when the player picks a block up, and comes back
// after "ReturnAfter" seconds (6 unless set; 0: never) without a touch.
//
// The level file's moves (a shortest win, in grid coordinates: x column, y row from the top
// left) give the hand its move, and their par the victory screen its stars:
//
//     "Par": 2, "Moves": [{"Press": {"x": 0, "y": 1}, "Release": {"x": 1.0, "y": 2.0}}, ...]
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace content::ui {

struct TutorialHintData {
    std::string Id;
    std::string Text;
    bool DisableAfterMerge = false;
    bool Finger = false;
    float ReturnAfter = 6;

    template <class V>
    void Visit(V& v) {
        v("Id", Id);
        v("Text", Text);
        v("DisableAfterMerge", DisableAfterMerge);
        v("Finger", Finger);
        v("ReturnAfter", ReturnAfter);
    }
};

struct MoveCell {
    int32_t x = 0, y = 0;
    template <class V>
    void Visit(V& v) {
        v("x", x);
        v("y", y);
    }
};
struct MovePoint {
    float x = 0, y = 0;
    template <class V>
    void Visit(V& v) {
        v("x", x);
        v("y", y);
    }
};
struct LevelMove {
    MoveCell Press;
    MovePoint Release;
    template <class V>
    void Visit(V& v) {
        v("Press", Press);
        v("Release", Release);
    }
};

// What a level file says to teach and to score its level.
struct LevelGuide {
    std::vector<TutorialHintData> Hints;
    int32_t Par = 0;
    std::vector<LevelMove> Moves;

    template <class V>
    void Visit(V& v) {
        v("Hints", Hints);
        v("Par", Par);
        v("Moves", Moves);
    }
};

// The hints, par and moves of a level file; none when it has none. A malformed member is logged
// with the file and member it came from, and the level is played without them.
LevelGuide ReadLevelGuide(const std::filesystem::path& file);
std::vector<TutorialHintData> ReadTutorialHints(const std::filesystem::path& file);

// The text id of a hint: its own, else the id of the English text that reads as its text; ""
// when neither is there (the hint then shows its text as written in every language).
std::string HintTextId(const TutorialHintData& hint);

// Builds the hints into the level scene being built; a hint with a hand shows the first move.
void BuildTutorialHints(const std::vector<TutorialHintData>& hints, const std::vector<LevelMove>& moves = {});

}  // namespace content::ui
