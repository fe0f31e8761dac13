/*
 * Checks the way from the desktop's language to the text and font on a label. Two plain tests read
 * a language from environment variables and map it to the game's own; the fixture then writes JSON
 * texts under a temporary root, builds labels, and runs one frame in which the service chooses a
 * language. Language, texts and the change event are static state in LocalisationSingleton, so the
 * fixture resets it around each test and checks that nobody stays subscribed. Many labels are
 * built before the service starts, so they get their text by hearing the change; those built later
 * fetch it themselves. The later tests cover values, plural forms and switched ids.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Fixture.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SystemLanguage.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"
#include "lib/Localisation/LocalisationService.h"
#include "lib/Localisation/LocalisationSingleton.h"
#include "lib/Localisation/LocalisationTextMesh.h"
#include "lib/Localisation/LocalisationTextMeshFont.h"
#include "lib/Localisation/LocalisationTextMeshValue.h"

namespace {

using engine::LogType;
using engine::SystemLanguage;
using Tarvo::Localisation::LanguageType;
using Tarvo::Localisation::LocalisationSingleton;
using Tarvo::Localisation::LocalisationTextMesh;
using Tarvo::Localisation::LocalisationTextMeshFont;
using Tarvo::Localisation::LocalisationTextMeshValue;

// The reader takes a lookup function in place of the real environment, so no case touches the
// variables of the test process or depends on the machine's language.
TEST(SystemLanguageTest, TheEnvironmentIsReadAsADesktopProgramReadsIt) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> env;
        SystemLanguage expected;
    };
    // For Chinese the region or script decides: CN and SG give simplified, TW, HK, MO and Hant
    // traditional, and a bare "zh" stays plain Chinese. In "xx:ko_KR" the unknown "xx" is passed
    // over, so Korean wins even though LANG says German.
    const Case cases[] = {
        {{{"LANG", "de_DE.UTF-8"}}, SystemLanguage::German},
        {{{"LANG", "nl_NL.UTF-8"}}, SystemLanguage::Dutch},
        {{{"LANG", "pt_BR"}}, SystemLanguage::Portuguese},
        {{{"LANG", "zh_CN.UTF-8"}}, SystemLanguage::ChineseSimplified},
        {{{"LANG", "zh_SG"}}, SystemLanguage::ChineseSimplified},
        {{{"LANG", "zh_TW.UTF-8"}}, SystemLanguage::ChineseTraditional},
        {{{"LANG", "zh_HK"}}, SystemLanguage::ChineseTraditional},
        {{{"LANG", "zh_MO"}}, SystemLanguage::ChineseTraditional},
        {{{"LANG", "zh-Hant"}}, SystemLanguage::ChineseTraditional},
        {{{"LANG", "zh"}}, SystemLanguage::Chinese},
        {{{"LANG", "zh.UTF-8"}}, SystemLanguage::Chinese},
        {{{"LANG", "C.UTF-8"}}, SystemLanguage::Unknown},
        {{{"LANG", "xx_YY"}}, SystemLanguage::Unknown},
        {{}, SystemLanguage::Unknown},
        // LC_ALL before LC_MESSAGES before LANG.
        {{{"LANG", "fr_FR"}, {"LC_MESSAGES", "it_IT"}, {"LC_ALL", "ja_JP.UTF-8"}}, SystemLanguage::Japanese},
        {{{"LANG", "fr_FR"}, {"LC_MESSAGES", "it_IT"}}, SystemLanguage::Italian},
        {{{"LANG", "fr_FR"}, {"LC_ALL", ""}}, SystemLanguage::French},
        // LANGUAGE lists preferences, first usable one wins, but not in the plain C locale.
        {{{"LANG", "de_DE"}, {"LANGUAGE", "uk:ru"}}, SystemLanguage::Ukrainian},
        {{{"LANG", "de_DE"}, {"LANGUAGE", "xx:ko_KR"}}, SystemLanguage::Korean},
        {{{"LANG", "de_DE"}, {"LANGUAGE", ""}}, SystemLanguage::German},
        {{{"LANG", "C"}, {"LANGUAGE", "tr"}}, SystemLanguage::Unknown},
    };
    for (const Case& c : cases) {
        // Answers as getenv does: null for a name that is not set, but an empty string for one set
        // to nothing. The cases need both, since an empty LC_ALL or LANGUAGE must be passed over
        // just like a missing one.
        auto get = [&](const char* name) -> const char* {
            for (auto& [k, v] : c.env)
                if (std::string(k) == name) return v;
            return nullptr;
        };
        // Joins the variables into one text, so a failure tells which row of the table it came
        // from.
        std::string where;
        for (auto& [k, v] : c.env) where += std::string(k) + "=" + v + " ";
        EXPECT_EQ(engine::SystemLanguageFromEnvironment(get), c.expected) << where;
    }
}

TEST(SystemLanguageTest, TheGameMapsTheDesktopsLanguageByItsTable) {
    // Dutch and plain Chinese are languages the engine knows but the game's table does not, so
    // they come out as Unknown, the same as a desktop whose language could not be read.
    const std::pair<SystemLanguage, LanguageType> cases[] = {
        {SystemLanguage::German, LanguageType::German},
        {SystemLanguage::ChineseSimplified, LanguageType::ChineseSimplified},
        {SystemLanguage::ChineseTraditional, LanguageType::ChineseTraditional},
        {SystemLanguage::Ukrainian, LanguageType::Ukrainian},
        {SystemLanguage::Dutch, LanguageType::Unknown},
        {SystemLanguage::Chinese, LanguageType::Unknown},
        {SystemLanguage::Unknown, LanguageType::Unknown},
    };
    for (auto [system, expected] : cases) {
        engine::SetSystemLanguageOverride(system);
        EXPECT_EQ(LocalisationSingleton::GetSystemLanguage(), expected) << engine::SystemLanguageName(system);
    }
    // The override is global; left set, it would decide the language for tests that run
    // afterwards.
    engine::SetSystemLanguageOverride(std::nullopt);
}

// A small set of texts of our own under a temporary resource root, a label or two built as the
// editor would, and the service started as the game starts it.
class LocalisationTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        LocalisationSingleton::ResetState();
        // Read before the root is replaced at the end of this method; TearDown puts it back.
        savedRoot_ = engine::ResourceRoot();
        // Process id and test name together keep tests that run side by side in separate processes
        // out of each other's files.
        root_ = std::filesystem::temp_directory_path() /
                ("tether-loc-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A directory left behind by a run that was cut short could hold files that this test
        // expects to be missing.
        std::filesystem::remove_all(root_);
        // The three languages differ on purpose: "odd" exists only in English, and French has
        // nothing but "title". Tests that need other texts write over these files before the
        // language is loaded.
        Write("Data/English", R"({"LocalisationData": [{"Id": "title", "Content": "HELLO"},
                                   {"Id": "level", "Content": "LEVEL {0}"},
                                   {"Id": "odd", "Content": "{0} of {1}"}]})");
        Write("Data/German", R"({"LocalisationData": [{"Id": "title", "Content": "HALLO"},
                                  {"Id": "level", "Content": "LEVEL {0}"}]})");
        Write("Data/French", R"({"LocalisationData": [{"Id": "title", "Content": "BONJOUR"}]})");
        // English has no override and so shows the default font; French has two, to settle which
        // of them counts.
        Write("Localisation Fonts", R"({"DefaultAsset": "Latin Font",
            "Overrides": [{"Language": "German", "Asset": "German Font"},
                          {"Language": "French", "Asset": "First French Font"},
                          {"Language": "French", "Asset": "Second French Font"}]})");
        engine::SetResourceRoot(root_);
    }
    void TearDown() override {
        engine::SetSystemLanguageOverride(std::nullopt);
        EngineTest::TearDown();
        // Read after the base teardown and before ResetState, so it shows the subscriptions as the
        // labels themselves left them.
        EXPECT_EQ(LocalisationSingleton::OnLanguageChanged.Count(), 0u) << "a label stayed subscribed";
        LocalisationSingleton::ResetState();
        engine::SetResourceRoot(savedRoot_);
        std::filesystem::remove_all(root_);
    }

    // "Data/German" becomes Tarvo/Localisation/Data/German.json under the root. An existing file
    // is replaced, and the temporary stream closes at the end of its statement, so the text is
    // complete on disk when this returns.
    void Write(const std::string& name, const std::string& text) {
        const auto path = root_ / "Tarvo/Localisation" / (name + ".json");
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    // Builds an object with a text, an id and the label under test. The text, font and id come
    // first, so they are all present when EditorSetUp runs. "EDITOR" and "Editor Font" act as
    // marks: a test that still finds them knows that the label has written nothing.
    template <class L>
    L* MakeLabel(const std::string& id, const std::string& editorText = "EDITOR") {
        engine::World::Get().BeginBuild();
        engine::SceneObject* o = engine::CreateUiObject("Label " + id);
        auto* text = o->AddComponent<engine::Text>();
        text->SetText(editorText);
        text->SetFont("Editor Font");
        o->AddComponent<Tarvo::Localisation::LocalisationId>()->Id = id;
        auto* label = o->AddComponent<L>();
        label->EditorSetUp();
        engine::World::Get().EndBuild();
        return label;
    }
    // Expects a Text on the same object, as MakeLabel provides; there is no check for null.
    static engine::Text& TextOf(engine::Component* label) { return *label->GetComponent<engine::Text>(); }

    // The service as the services scene has it, started on its first frame with the desktop set
    // to `desktop`.
    void StartService(SystemLanguage desktop) {
        // Set before the frame below, in which the service reads the desktop's language.
        engine::SetSystemLanguageOverride(desktop);
        engine::World::Get().BeginBuild();
        service_ = engine::CreateObject("LocalisationService")->AddComponent<LocalisationService>();
        // Given before the build ends, so the service already has its fallback when its first
        // frame comes.
        service_->_defaultLanguage = LanguageType::English;
        engine::World::Get().EndBuild();
        Frames(1);
    }

    std::filesystem::path root_, savedRoot_;
    // Null until StartService runs. It does not own the service: after the engine is reset the
    // pointer must not be used until StartService has set it again.
    LocalisationService* service_ = nullptr;
};

TEST_F(LocalisationTest, AGermanDesktopShowsTheGermanTextsInTheGermanFont) {
    auto* label = MakeLabel<LocalisationTextMesh>("title");
    // Before the service has chosen, there are no texts: the label keeps what the editor typed.
    EXPECT_EQ(TextOf(label).GetText(), "EDITOR");
    StartService(SystemLanguage::German);
    EXPECT_EQ(LocalisationSingleton::Language(), LanguageType::German);
    EXPECT_EQ(service_->Language(), LanguageType::German);
    EXPECT_EQ(TextOf(label).GetText(), "HALLO");
    EXPECT_EQ(TextOf(label).Font(), "German Font");
    // The log names the desktop's language as the game maps it, not the language chosen in the
    // end; the next test finds "Unknown" there while English is shown.
    EXPECT_EQ(log.CountContaining(LogType::Log, "Log: German"), 1);
    // A language without an override gets the default font; of two overrides the first wins.
    service_->SetLanguage(LanguageType::English);
    EXPECT_EQ(TextOf(label).Font(), "Latin Font");
    service_->SetLanguage(LanguageType::French);
    EXPECT_EQ(TextOf(label).GetText(), "BONJOUR");
    EXPECT_EQ(TextOf(label).Font(), "First French Font");
    // A label made later fetches its text at once.
    EXPECT_EQ(TextOf(MakeLabel<LocalisationTextMesh>("title")).GetText(), "BONJOUR");
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(LocalisationTest, DesktopsTheGameHasNoTextsForGetTheDefaultLanguage) {
    for (SystemLanguage desktop : {SystemLanguage::Dutch, SystemLanguage::Chinese}) {
        // Two desktops share one test, so each round does for itself what the fixture does between
        // tests: it resets the language state, empties the log and, at the end, resets the engine.
        LocalisationSingleton::ResetState();
        log.entries.clear();
        auto* label = MakeLabel<LocalisationTextMesh>("title");
        StartService(desktop);
        EXPECT_EQ(log.CountContaining(LogType::Log, "Log: Unknown"), 1) << engine::SystemLanguageName(desktop);
        EXPECT_EQ(LocalisationSingleton::Language(), LanguageType::English);
        EXPECT_EQ(TextOf(label).GetText(), "HELLO");
        // Without this the label and service of the first round would still be there when the
        // second pair is made.
        engine::ResetEngine();
    }
}

TEST_F(LocalisationTest, ALanguageWithoutTextsEndsInTheDefaultWithEveryLabelRefreshed) {
    StartService(SystemLanguage::German);
    auto* shown = MakeLabel<LocalisationTextMesh>("title");
    auto* hidden = MakeLabel<LocalisationTextMesh>("title");
    // Inactive before the change, to show that a label nobody can see is refreshed as well.
    hidden->Object().SetActive(false);
    int changes = 0;
    LanguageType last = LanguageType::Unknown;
    // Counts the changes heard and keeps the last language. It is a local, so it must be
    // unsubscribed before the test ends, which also keeps the count in TearDown at zero.
    struct Counter {
        int* n;
        LanguageType* last;
        void Heard(LanguageType l) { ++*n, *last = l; }
    } counter{&changes, &last};
    // Subscribed after the service has started, so the first choice of German is not counted.
    LocalisationSingleton::OnLanguageChanged += engine::Bind(&counter, &Counter::Heard);

    // Japanese has no data file: the change fails quietly and the default takes over.
    EXPECT_FALSE(LocalisationSingleton::ChangeLanguage(LanguageType::Japanese));
    // A failed change leaves a state in between: the texts are gone while Language still says
    // German. The singleton stops there; it is the service's SetLanguage that goes on to the
    // default.
    EXPECT_FALSE(LocalisationSingleton::GetText("title").has_value()) << "the old texts are released";
    EXPECT_EQ(LocalisationSingleton::Language(), LanguageType::German);
    service_->SetLanguage(LanguageType::Japanese);
    EXPECT_EQ(service_->Language(), LanguageType::English);
    EXPECT_EQ(changes, 1);  // only the change that succeeded is heard
    EXPECT_EQ(last, LanguageType::English);
    EXPECT_EQ(TextOf(shown).GetText(), "HELLO");
    EXPECT_EQ(TextOf(hidden).GetText(), "HELLO");
    // A change to the current language is heard again.
    service_->SetLanguage(LanguageType::English);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(log.Count(LogType::Error) + log.Count(LogType::Warning), 0) << "a missing language says nothing";
    LocalisationSingleton::OnLanguageChanged -= engine::Bind(&counter, &Counter::Heard);
}

TEST_F(LocalisationTest, ABrokenTextsFileLogsOneErrorNamingTheFileAndEntryAndFallsBack) {
    // The second entry has a number where a string belongs. The one bad entry rejects the whole
    // file, so even the valid "HALLO" is not shown and the label gets the English text.
    Write("Data/German", R"({"LocalisationData": [{"Id": "title", "Content": "HALLO"},
                              {"Id": "level", "Content": 12}]})");
    auto* label = MakeLabel<LocalisationTextMesh>("title");
    StartService(SystemLanguage::German);
    EXPECT_EQ(LocalisationSingleton::Language(), LanguageType::English);
    EXPECT_EQ(TextOf(label).GetText(), "HELLO");
    const auto errors = log.Of(LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Tarvo/Localisation/Data/German.json"), std::string::npos) << errors[0];
    // Entries are counted from 0, so "level", the second in the file, is entry 1.
    EXPECT_NE(errors[0].find("entry 1 \"level\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("Content"), std::string::npos) << errors[0];

    // Text that is not JSON at all is named by file and line.
    Write("Data/French", "{\"LocalisationData\": [");
    // Drops the German error, so that the count below covers the French file alone.
    log.entries.clear();
    service_->SetLanguage(LanguageType::French);
    EXPECT_EQ(service_->Language(), LanguageType::English);
    ASSERT_EQ(log.Count(LogType::Error), 1);
    EXPECT_EQ(log.CountContaining(LogType::Error, "Tarvo/Localisation/Data/French.json"), 1);
}

TEST_F(LocalisationTest, UnknownIdsAndAMissingFontsAssetLeaveLabelsAsTheyAre) {
    // Removed before the service starts, so no font has been loaded from it.
    std::filesystem::remove(root_ / "Tarvo/Localisation/Localisation Fonts.json");
    auto* unknown = MakeLabel<LocalisationTextMesh>("no such id");
    auto* empty = MakeLabel<LocalisationTextMesh>("");
    auto* font = MakeLabel<LocalisationTextMeshFont>("title", "42");
    StartService(SystemLanguage::German);
    // A second change gives the missing fonts asset another chance to be reported; the log must
    // still hold one error.
    service_->SetLanguage(LanguageType::French);
    EXPECT_EQ(TextOf(unknown).GetText(), "EDITOR");
    EXPECT_EQ(TextOf(empty).GetText(), "EDITOR");
    EXPECT_EQ(TextOf(font).GetText(), "42");
    EXPECT_EQ(TextOf(font).Font(), "Editor Font");
    // The service answers an unknown id with an empty string, whereas the singleton's GetText
    // returns an empty optional.
    EXPECT_EQ(service_->GetText("no such id"), "");
    EXPECT_EQ(log.CountContaining(LogType::Error, "Localisation Fonts"), 1) << "once, not at every change";
}

TEST_F(LocalisationTest, TheFontLabelTakesOnlyTheFont) {
    auto* font = MakeLabel<LocalisationTextMeshFont>("title", "42");
    EXPECT_EQ(TextOf(font).Font(), "Editor Font") << "no font yet: the label keeps its own";
    StartService(SystemLanguage::German);
    // The id "title" does have a German text, "HALLO", yet this label leaves its own text alone
    // and changes only the font.
    EXPECT_EQ(TextOf(font).GetText(), "42");
    EXPECT_EQ(TextOf(font).Font(), "German Font");
}

TEST_F(LocalisationTest, AValueLabelPutsItsValueInThePlaceholder) {
    auto* level = MakeLabel<LocalisationTextMeshValue>("level");
    auto* odd = MakeLabel<LocalisationTextMeshValue>("odd");
    StartService(SystemLanguage::English);
    EXPECT_EQ(TextOf(level).GetText(), "LEVEL ") << "a value never set puts nothing in";
    level->SetValue("12");
    EXPECT_EQ(TextOf(level).GetText(), "LEVEL 12");
    // The text wants two values and gets one. The whole text is then shown as written, with not
    // even "{0}" filled in.
    odd->SetValue("3");
    EXPECT_EQ(TextOf(odd).GetText(), "{0} of {1}") << "a text that does not fit the format shows as written";
    // The value stays through a change of language.
    service_->SetLanguage(LanguageType::German);
    EXPECT_EQ(TextOf(level).GetText(), "LEVEL 12");
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(LocalisationTest, ADisabledLabelStillHearsTheChangeAndStaysDisabled) {
    auto* label = MakeLabel<LocalisationTextMesh>("title");
    StartService(SystemLanguage::German);
    // Disabling the label disables its Text component too, and enabling it brings the text back. A
    // change of language in between updates the content without switching the text on.
    label->SetEnabled(false);
    EXPECT_FALSE(TextOf(label).Enabled());
    service_->SetLanguage(LanguageType::French);
    EXPECT_EQ(label->_text, std::optional<std::string>("BONJOUR"));
    EXPECT_EQ(TextOf(label).GetText(), "BONJOUR");
    EXPECT_FALSE(TextOf(label).Enabled());
    label->SetEnabled(true);
    EXPECT_TRUE(TextOf(label).Enabled());
}

}  // namespace

namespace {

TEST(PluralTest, EachLanguageGetsTheFormItsGrammarWantsForANumber) {
    struct Case {
        LanguageType language;
        long long n;
        const char* form;
    };
    // In Russian the last digits decide: 21 ends in 1 and takes "one", 24 takes "few", but 11, 12
    // and 111 end in 11 or 12 and take "many". French counts 0 as "one" where English does not,
    // and Japanese and Chinese have a single form.
    const Case cases[] = {
        {LanguageType::English, 1, "one"},   {LanguageType::English, 0, "other"},  {LanguageType::English, 2, "other"},
        {LanguageType::French, 0, "one"},    {LanguageType::French, 1, "one"},     {LanguageType::French, 2, "other"},
        {LanguageType::Russian, 1, "one"},   {LanguageType::Russian, 21, "one"},   {LanguageType::Russian, 11, "many"},
        {LanguageType::Russian, 2, "few"},   {LanguageType::Russian, 24, "few"},   {LanguageType::Russian, 12, "many"},
        {LanguageType::Russian, 5, "many"},  {LanguageType::Russian, 111, "many"}, {LanguageType::Ukrainian, 3, "few"},
        {LanguageType::Japanese, 1, "other"}, {LanguageType::ChineseTraditional, 1, "other"},
    };
    // The forms are compared by their characters, not by pointer.
    for (const Case& c : cases)
        EXPECT_STREQ(LocalisationSingleton::PluralCategory(c.language, c.n), c.form)
            << LanguageTypeName(c.language) << " " << c.n;
}

TEST_F(LocalisationTest, AValueLabelTakesThePluralFormOfItsNumberAndScreensSwitchItsId) {
    // A form is looked up as the id with "#" and its name. There is no "moves#many", so 5 and 11
    // fall back to the plain "moves", and so does "x", which is not a number; 22 finds
    // "moves#few".
    Write("Data/Russian", R"({"LocalisationData": [{"Id": "moves", "Content": "{0} ходов"},
                               {"Id": "moves#one", "Content": "{0} ход"}, {"Id": "moves#few", "Content": "{0} хода"},
                               {"Id": "par", "Content": "{0} из {1}"}]})");
    auto* label = MakeLabel<LocalisationTextMeshValue>("moves");
    StartService(SystemLanguage::Russian);
    const std::pair<const char*, const char*> cases[] = {
        {"1", "1 ход"}, {"3", "3 хода"}, {"5", "5 ходов"}, {"11", "11 ходов"}, {"22", "22 хода"}, {"x", "x ходов"}};
    for (auto [value, shown] : cases) {
        label->SetValue(value);
        EXPECT_EQ(TextOf(label).GetText(), shown);
    }
    // Two values fill "{1}" too; a screen switches the label to another text by its id.
    label->SetId("par");
    label->SetValues("2", "7");
    EXPECT_EQ(TextOf(label).GetText(), "2 из 7");
    // A single value also discards the second one from before; if the 7 were kept, this would
    // still read "2 из 7".
    label->SetValue("2");
    EXPECT_EQ(TextOf(label).GetText(), "{0} из {1}") << "with one value, \"{1}\" stays as written";
}

}  // namespace
