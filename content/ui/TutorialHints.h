#pragma once
// The tutorial hints of a level, read from its level file's optional "Hints" member:
//
//     "Hints": [{"Text": "Drag a block", "DisableAfterMerge": false, "Finger": true}]
//
// Each hint is an overlay of the level scene (drawn under the screens, never taking a touch): a
// speech bubble near the bottom of the screen and, with "Finger", a touch mark sliding over the
// board. It hides at the first press on the board or, with "DisableAfterMerge", at the first
// merge.
#include <filesystem>
#include <string>
#include <vector>

namespace content::ui {

struct TutorialHintData {
    std::string Text;
    bool DisableAfterMerge = false;
    bool Finger = false;

    template <class V>
    void Visit(V& v) {
        v("Text", Text);
        v("DisableAfterMerge", DisableAfterMerge);
        v("Finger", Finger);
    }
};

// The hints of a level file; none when it has none. A malformed member is logged with the file
// and member it came from, and the level is played without hints.
std::vector<TutorialHintData> ReadTutorialHints(const std::filesystem::path& file);

// Builds the hints into the level scene being built.
void BuildTutorialHints(const std::vector<TutorialHintData>& hints);

}  // namespace content::ui
