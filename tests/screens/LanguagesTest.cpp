// The shipped texts in every language: complete, consistent with the English, used by every label
// a player reads, and drawable in each language's font without a single placeholder box.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "content/LevelScene.h"
#include "content/ui/TutorialHints.h"
#include "engine/app/Window.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Picture.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "lib/Localisation/LocalisationConstants.h"
#include "lib/Localisation/LocalisationSingleton.h"
#include "lib/Localisation/LocalisationTextMesh.h"
#include "lib/Localisation/LocalisationTextMeshValue.h"

namespace {

namespace fs = std::filesystem;
using namespace Tarvo::Localisation;

// Goes through the enum in its own order and drops Unknown wherever it stands. The drawing test
// uses this order as the order of its rows, from the top down.
std::vector<LanguageType> RealLanguages() {
    std::vector<LanguageType> out;
    for (int i = 0; i < LANGUAGE_TYPE_COUNT; ++i)
        if (static_cast<LanguageType>(i) != LanguageType::Unknown) out.push_back(static_cast<LanguageType>(i));
    return out;
}

// The path and the name are joined as they are, with no separator put between them, so the path
// constant has to end where the name begins.
std::string DataName(LanguageType language) {
    return std::string(LocalisationConstants::RESOURCES_DATA_PATH) + LanguageTypeName(language);
}

// The checks here are EXPECTs, so a failed load marks the test as failed but still returns
// whatever was read, and the caller goes on with it. A file that loads with a warning fails too.
DataAsset LoadShipped(LanguageType language) {
    DataAsset data;
    std::string error, warning;
    const LoadResult result = LoadDataAsset(DataName(language), data, error, warning);
    EXPECT_EQ(result, LoadResult::Loaded) << LanguageTypeName(language) << ": " << error;
    EXPECT_EQ(warning, "");
    return data;
}

IdsAsset LoadIds() {
    IdsAsset ids;
    std::string error;
    EXPECT_TRUE(engine::LoadResource(std::string(LocalisationConstants::RESOURCES_ROOT_PATH) + LocalisationConstants::IDS_ASSET,
                                     ids, error))
        << error;
    return ids;
}

// "{0}", "{1:0.0}", …: the placeholders a text needs filled, as a set.
std::set<std::string> Placeholders(const std::string& text) {
    // For example "{0} of {1:0.0}" gives the set 0, 1: the format after the digits is dropped.
    // Being a set, it lets a translation reorder or repeat its placeholders but not lose or add
    // one.
    std::set<std::string> out;
    for (size_t i = text.find('{'); i != std::string::npos; i = text.find('{', i + 1)) {
        size_t end = i + 1;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        // A brace with no digit right after it, as in "{name}", leaves end at i + 1 and is not
        // counted.
        if (end > i + 1) out.insert(text.substr(i + 1, end - i - 1));
    }
    return out;
}

// Counts decoded characters rather than bytes, so a script that takes several bytes a character
// does not seem longer than it is.
size_t Characters(const std::string& text) { return engine::DecodeUtf8(text).size(); }

TEST(ShippedTextsTest, EveryLanguageHasEveryIdWithTheSamePlaceholdersAsTheEnglish) {
    const IdsAsset ids = LoadIds();
    const std::set<std::string> idSet(ids.Ids.begin(), ids.Ids.end());
    // The set drops duplicates, so a smaller size than the list's means that some id is there
    // twice.
    EXPECT_EQ(idSet.size(), ids.Ids.size()) << "the ids list repeats an id";
    const DataAsset english = LoadShipped(LanguageType::English);
    for (LanguageType language : RealLanguages()) {
        const DataAsset data = LoadShipped(language);
        const char* name = LanguageTypeName(language);
        std::set<std::string> seen;
        for (const LocalisationData& entry : data.LocalisationData) {
            // The whole id goes in, suffix included: a language that has "id#few" but no plain
            // "id" still fails the check for missing ids after this loop.
            seen.insert(entry.Id);
            // A plural form ("id#few") belongs to an id of the list and to a form the language has.
            const std::string base = entry.Id.substr(0, entry.Id.find('#'));
            // Without a '#', find gives npos and the base is the whole id, so only plural forms
            // come in here. "moves#few" would split into the base "moves" and the form "few".
            if (base != entry.Id) {
                const std::string form = entry.Id.substr(base.size() + 1);
                bool used = false;
                // Asks the language's own plural rule about the counts 0 to 199; a form that none
                // of them yields counts as unused. The form "other" is refused as a suffix even
                // where the rule gives it.
                for (long long n = 0; n < 200; ++n) used = used || form == LocalisationSingleton::PluralCategory(language, n);
                EXPECT_TRUE(used && form != "other") << name << ": \"" << entry.Id << "\" is a plural form "
                                                     << LanguageTypeName(language) << " never uses";
            }
            EXPECT_TRUE(idSet.count(base)) << name << " has \"" << entry.Id << "\", which the ids list lacks";
            EXPECT_FALSE(entry.Content.empty()) << name << ": \"" << entry.Id << "\" is empty";
            // A plural form is compared with the English text of its base id. An id that the
            // English lacks is passed over here and reported when the loop comes to English
            // itself.
            if (auto en = english.GetContentById(base)) {
                EXPECT_EQ(Placeholders(entry.Content), Placeholders(*en))
                    << name << ": \"" << entry.Id << "\" reads \"" << entry.Content << "\", the English \"" << *en << "\"";
            }
        }
        for (const std::string& id : ids.Ids) EXPECT_TRUE(seen.count(id)) << name << " lacks \"" << id << "\"";
    }
}

TEST(ShippedTextsTest, AHintWithoutAnIdIsKnownByItsEnglish) {
    content::ui::TutorialHintData hint;
    hint.Text = "Ice blocks never move: go around them";
    EXPECT_EQ(content::ui::HintTextId(hint), "hint.ice_block");
    // The text still matches hint.ice_block, so this shows that an id given in the hint wins over
    // one found by the text.
    hint.Id = "hint.drag";
    EXPECT_EQ(content::ui::HintTextId(hint), "hint.drag") << "its own id comes first";
    // Clears the id as well as the text, otherwise the id set above would still be the answer.
    hint = {};
    hint.Text = "No English text reads like this";
    EXPECT_EQ(content::ui::HintTextId(hint), "");
}

// Every text of the screens and of the level files goes through a label with an id that every
// language has: a text added without one would stay English for everybody.
class ShippedLabelsTest : public screenstest::ScreensTest {};

// Adds the object's own texts, then those of its children, depth first, with no check for hidden
// objects here. The pointers are borrowed from the scene and last only as long as its objects.
void CollectTexts(const engine::SceneObject& o, std::vector<const engine::Text*>& out) {
    for (const engine::Text* t : o.GetComponents<engine::Text>()) out.push_back(t);
    for (const engine::Transform* child : o.GetTransform().Children()) CollectTexts(child->Object(), out);
}

TEST_F(ShippedLabelsTest, EveryTextOnTheScreensAndInTheLevelsHasAnIdEveryLanguageHas) {
    const IdsAsset ids = LoadIds();
    // Set before the game starts, so that the game and the walk over the level files below use the
    // same shipped folder.
    content::SetLevelsFolder(std::filesystem::path(TETHER_CONTENT_DIR) / "levels");
    StartGame();
    std::vector<const engine::Text*> texts;
    for (const auto& scene : engine::World::Get().Scenes())
        for (const engine::SceneObject* root : scene->Roots()) CollectTexts(*root, texts);
    // With nothing collected the loop below would pass without having checked a single label.
    ASSERT_GE(texts.size(), 10u) << "the screens were not all made";
    for (const engine::Text* text : texts) {
        const std::string where = text->Object().Name() + " (\"" + text->GetText() + "\")";
        const auto* id = text->GetComponent<LocalisationId>();
        const bool localised = text->GetComponent<LocalisationTextMesh>() || text->GetComponent<LocalisationTextMeshValue>();
        // An ASSERT, because the next check reads through id.
        ASSERT_TRUE(id && localised) << where << " shows a text without a localised label";
        EXPECT_GE(ids.GetIndexById(id->Id), 0) << where << ": id \"" << id->Id << "\" is not in the ids list";
    }

    for (const auto& file : fs::directory_iterator(content::LevelsFolder())) {
        if (file.path().extension() != ".json" || file.path().filename() == "levels.json") continue;
        for (const content::ui::TutorialHintData& hint : content::ui::ReadTutorialHints(file.path())) {
            const std::string id = content::ui::HintTextId(hint);
            EXPECT_GE(ids.GetIndexById(id), 0)
                << file.path().filename() << ": the hint \"" << hint.Text << "\" has no text id of the ids list ("
                << (id.empty() ? "no English text reads like it" : "\"" + id + "\"")
                << "): add it with its text to every language's data in content/resources/Tarvo/Localisation";
            // A hint that names its own id can be in the list and still carry a different text,
            // which the index check above does not notice.
            if (auto english = LoadShipped(LanguageType::English).GetContentById(id)) {
                EXPECT_EQ(hint.Text, *english) << file.path().filename() << ": the hint's English differs from the data";
            }
        }
    }
}

// Each language's longest text in a label of its own font, drawn by the real renderer: no
// character may come out as a placeholder box.
class LongestTextsTest : public screenstest::ScreensTest {};

TEST_F(LongestTextsTest, EveryLanguagesLongestTextIsDrawnWithoutAPlaceholder) {
    std::string error;
    auto gl = engine::OffscreenRenderer::Start(error);
    if (!gl) GTEST_SKIP() << "no GL renderer: " << error;
    FontsAsset fonts;
    ASSERT_TRUE(engine::LoadResource(std::string(LocalisationConstants::RESOURCES_ROOT_PATH) + LocalisationConstants::FONTS_ASSET,
                                     fonts, error))
        << error;
    engine::Screen::SetSize(1080, 1920);
    engine::CreateObject("Camera")->AddComponent<engine::Camera>();
    engine::SceneObject* canvas = engine::CreateUiObject("Canvas");
    canvas->AddComponent<engine::Canvas>();

    const std::vector<LanguageType> languages = RealLanguages();
    // The rows share the full screen height: 13 languages would get about 147.7 each. The pixel
    // rows counted at the end are worked out from this same value.
    const float rowHeight = 1920.0f / static_cast<float>(languages.size());
    std::map<LanguageType, engine::Text*> labels;
    std::map<LanguageType, std::string> longest;
    for (size_t i = 0; i < languages.size(); ++i) {
        const LanguageType language = languages[i];
        // The strict comparison keeps the first of equally long texts, starting from the empty
        // string that the map makes on first access. The loaded asset is a temporary, kept alive
        // for the loop by the reference to its member.
        for (const LocalisationData& entry : LoadShipped(language).LocalisationData)
            if (Characters(entry.Content) > Characters(longest[language])) longest[language] = entry.Content;
        std::string font = fonts.DefaultAsset;
        // The first override for the language wins; without one the default font stays.
        for (const FontOverride& o : fonts.Overrides)
            if (o.Language == language) {
                font = o.Asset;
                break;
            }
        // The font asked for is the one found, not the default standing in for it.
        engine::FontFace* face = engine::FontLibrary::Resolve(font, "LongestTextsTest");
        ASSERT_NE(face, nullptr) << font;
        EXPECT_NE(font.find(face->Family()), std::string::npos)
            << LanguageTypeName(language) << " asks for \"" << font << "\" and gets " << face->Family();

        engine::SceneObject* row = engine::CreateUiObject(LanguageTypeName(language), &canvas->GetTransform());
        // Anchored along the top edge and stretched across the canvas, 40 narrower than it, with
        // row i moved down by i row heights.
        row->GetComponent<engine::RectTransform>()->Set({0, 1}, {1, 1}, {0.5f, 1}, {-40, rowHeight},
                                                        {0, -rowHeight * static_cast<float>(i)});
        auto* text = row->AddComponent<engine::Text>();
        text->SetFont(font);
        text->SetText(longest[language]);
        // Lets a long text shrink from 64 down to 20 to fit its row.
        text->SetBestFit(true, 20, 64);
        text->SetFontSize(64);
        text->SetAlignment(engine::TextAnchor::MiddleCenter);
        text->SetColor(engine::Color::White());
        labels[language] = text;
    }
    // The labels are only set up so far; a frame has to run before the picture is taken.
    Frames(1);
    engine::Picture shot;
    ASSERT_TRUE(gl->Capture(shot));
    const fs::path out = fs::path(TETHER_BINARY_DIR) / "screens" / "languages.png";
    fs::create_directories(out.parent_path());
    // Written before the checks on each row, so the picture is there to look at when one of them
    // fails.
    EXPECT_TRUE(engine::WritePng(out, shot, error)) << error;

    for (size_t i = 0; i < languages.size(); ++i) {
        const LanguageType language = languages[i];
        const engine::TextLayoutResult& layout = labels[language]->Layout();
        size_t ink = 0;
        // Counts each character except the space and the no-break space, so "A B" gives 2. The
        // layout must report exactly that many glyphs, which also catches a text that was cut
        // short.
        for (char32_t c : engine::DecodeUtf8(longest[language])) ink += c != U' ' && c != 0xA0;
        EXPECT_EQ(layout.placeholders, 0) << LanguageTypeName(language) << ": \"" << longest[language] << "\"";
        EXPECT_EQ(static_cast<size_t>(layout.glyphs), ink) << LanguageTypeName(language);
        // Something was drawn in the row: white pixels on the black screen.
        int lit = 0;
        // Both ends are cut to whole pixels the same way, so neighbouring rows meet without
        // overlapping: at 147.7 a row, row 1 covers the pixels from 147 up to but not including
        // 295.
        const int y0 = static_cast<int>(rowHeight * static_cast<float>(i)), y1 = static_cast<int>(rowHeight * static_cast<float>(i + 1));
        for (int y = y0; y < y1 && y < shot.height; ++y)
            for (int x = 0; x < shot.width; x += 2) lit += shot.At(x, y).r > 0.5f;
        // Only every second column is sampled, so 200 lit samples stand for roughly 400 white
        // pixels.
        EXPECT_GT(lit, 200) << LanguageTypeName(language) << " drew nothing; see " << out;
    }
}

}  // namespace
