/*
 * Reads records from JSON text and writes them back, checking values, error texts and exact
 * output. A record lists its members in one Visit template, and that list drives both ParseRecord
 * and WriteRecord; Cell joins in as a type of its own through FromJson and ToJson. Config has a
 * member for each kind of value tested and serves the reading, error and round-trip tests. Refused
 * texts are checked against a copy taken beforehand, since a failed read must leave the target as
 * it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "engine/resources/Json.h"

using namespace engine;

namespace {

// A grid cell written as "x:y": stands in for another module extending the reader.
struct Cell {
    int x = 0, y = 0;
    bool operator==(const Cell&) const = default;
};
// The %c catches trailing text: "3:-4" converts two fields and passes, "3:4x" converts three and
// "3-4" stops after one, so both fail. Parsing into locals leaves the target alone on failure. The
// reason given here holds no path; the reader puts the file and member name in front of it.
bool FromJson(const nlohmann::json& j, Cell& out, std::string& why) {
    int x = 0, y = 0;
    char tail = 0;
    if (!j.is_string() || std::sscanf(j.get_ref<const std::string&>().c_str(), "%d:%d%c", &x, &y, &tail) != 2) {
        why = "expected a cell \"x:y\"";
        return false;
    }
    out = {x, y};
    return true;
}
// Must stay the inverse of FromJson: {3, 9} becomes "3:9", which reads back as the same cell.
nlohmann::json ToJson(const Cell& c) { return std::to_string(c.x) + ":" + std::to_string(c.y); }

// Read from JSON by number, so 2 means Death; reordering the enumerators would change what
// existing text means.
enum class Kind { Plain, Moving, Death };

struct BlockData {
    std::string Icon = "none";
    int Count = 1;
    Color Tint = Color::White();

    // The quoted names are the JSON keys and the order of the calls is the order of the output. A
    // member left out here would be neither read nor written.
    template <class V>
    void Visit(V& v) {
        v("Icon", Icon);
        v("Count", Count);
        v("Tint", Tint);
    }
    bool operator==(const BlockData&) const = default;
};

// Many defaults differ from zero or empty, so a member that is wrongly cleared instead of left
// alone breaks the comparison with Config{}.
struct Config {
    int Level = 7;
    float Speed = 1.5f;
    double Weight = 2.0;
    bool Sound = true;
    std::uint8_t Opacity = 255;
    std::string Title = "Tether";
    Kind Mode = Kind::Moving;
    Vec3 Offset{1, 2, 3};
    Quat Turn = QuatIdentity();
    std::vector<int> Order{1, 2, 3};
    std::vector<BlockData> BlocksData;
    BlockData Main;
    AnimationCurve Ease = AnimationCurve::Linear(0, 0, 1, 1);
    Gradient Fade;
    TemplateRef Prefab;
    Cell Start;

    template <class V>
    void Visit(V& v) {
        v("Level", Level);
        v("Speed", Speed);
        v("Weight", Weight);
        v("Sound", Sound);
        v("Opacity", Opacity);
        v("Title", Title);
        v("Mode", Mode);
        v("Offset", Offset);
        v("Turn", Turn);
        v("Order", Order);
        v("BlocksData", BlocksData);
        v("Main", Main);
        v("Ease", Ease);
        v("Fade", Fade);
        v("Prefab", Prefab);
        v("Start", Start);
    }
    bool operator==(const Config&) const = default;
};

bool Parse(const std::string& text, Config& out, std::string& error) {
    return ParseRecord(text, out, "GameConfig.json", error);
}

TEST(JsonRead, AbsentMembersKeepDefaultsAndUnknownOnesAreIgnored) {
    Config c;
    std::string error;
    ASSERT_TRUE(Parse("{}", c, error)) << error;
    EXPECT_EQ(c, Config{});

    // Main is given only a Count, so its Icon and Tint must survive: a nested object is merged
    // into the existing value, not replaced by a fresh one. Unknown keys are skipped at both
    // levels.
    ASSERT_TRUE(Parse(R"({"Speed": 3, "Nope": [1, {"x": 2}], "Main": {"Count": 4, "Extra": true}})", c, error))
        << error;
    Config expected;
    expected.Speed = 3;
    expected.Main.Count = 4;
    EXPECT_EQ(c, expected);
}

TEST(JsonRead, FillsEveryKindOfMember) {
    Config c;
    std::string error;
    // Both key lists are given out of time order on purpose, and several objects leave out
    // components, so that sorting and defaults are tested along with the values.
    ASSERT_TRUE(Parse(R"({
        "Level": 1e3, "Speed": 2, "Weight": -0.25, "Sound": false, "Opacity": 0, "Title": "Tie \u00e9",
        "Mode": 2, "Offset": {"x": 4, "z": -1}, "Turn": [0, 1, 0, 0], "Order": [],
        "BlocksData": [{"Icon": "star"}, {"Count": 3, "Tint": "#FF000080"}],
        "Main": {"Tint": [0, 0.5, 1]},
        "Ease": {"Keys": [{"time": 1, "value": 2}, {"time": 0, "value": 1, "outTangent": "inf"}]},
        "Fade": {"ColorKeys": [{"color": {"r": 1}, "time": 1}, {"color": [0, 1, 0], "time": 0}],
                 "AlphaKeys": [{"alpha": 0.5, "time": 0.5}], "Mode": "Fixed"},
        "Prefab": "Crate", "Start": "3:-4"
    })", c, error)) << error;

    EXPECT_EQ(c.Level, 1000);  // JSON has one kind of number: an integral 1e3 is an integer
    EXPECT_EQ(c.Speed, 2.0f);
    EXPECT_EQ(c.Weight, -0.25);
    EXPECT_FALSE(c.Sound);
    EXPECT_EQ(c.Opacity, 0);
    EXPECT_EQ(c.Title, "Tie \xC3\xA9");
    EXPECT_EQ(c.Mode, Kind::Death);
    EXPECT_EQ(c.Offset, Vec3(4, 2, -1));  // object form: absent components keep their values
    // The constructor takes w first, so the array's second number, y, is its third argument.
    EXPECT_EQ(c.Turn, Quat(0, 0, 1, 0));  // [x, y, z, w]
    EXPECT_TRUE(c.Order.empty());
    // Array elements start from their own defaults.
    ASSERT_EQ(c.BlocksData.size(), 2u);
    EXPECT_EQ(c.BlocksData[0], (BlockData{"star", 1, Color::White()}));
    // The last two hex digits are alpha: 80 is 128, so alpha is 128 / 255, about 0.502. Icon was
    // absent and keeps its default.
    EXPECT_EQ(c.BlocksData[1], (BlockData{"none", 3, {1, 0, 0, 128 / 255.0f}}));
    EXPECT_EQ(c.Main.Tint, (Color{0, 0.5f, 1, 1}));
    EXPECT_EQ(c.Main.Icon, "none");
    // Keys come back sorted by time.
    ASSERT_EQ(c.Ease.keys.size(), 2u);
    // JSON has no number for infinity, so an infinite tangent is spelled as the string "inf".
    EXPECT_EQ(c.Ease.keys[0], (Keyframe{0, 1, 0, INFINITY}));
    EXPECT_EQ(c.Ease.keys[1], (Keyframe{1, 2, 0, 0}));
    ASSERT_EQ(c.Fade.colorKeys.size(), 2u);
    EXPECT_EQ(c.Fade.colorKeys[0].time, 0.0f);
    // This key came first in the text with time 1 and was sorted to the end. Its colour gave only
    // r, so g and b are 0 and alpha is 1.
    EXPECT_EQ(c.Fade.colorKeys[1].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(c.Fade.alphaKeys, (std::vector<GradientAlphaKey>{{0.5f, 0.5f}}));
    EXPECT_EQ(c.Fade.mode, GradientMode::Fixed);
    EXPECT_EQ(c.Prefab.name, "Crate");
    EXPECT_EQ(c.Start, (Cell{3, -4}));

    // The target still holds "Crate" from the read above, so this shows that null clears a
    // reference, where an absent member would have kept it.
    ASSERT_TRUE(Parse(R"({"Prefab": null})", c, error)) << error;
    EXPECT_TRUE(c.Prefab.Empty());
}

struct BadCase {
    const char* text;
    const char* error;
    // Lets the test framework print a failing case as its JSON text.
    friend std::ostream& operator<<(std::ostream& os, const BadCase& c) { return os << c.text; }
};

class JsonReadErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(JsonReadErrors, NameFileMemberAndExpectationAndLeaveTargetUntouched) {
    Config c;
    // Values other than the defaults make two faults visible: a half-applied read and a target
    // reset to defaults.
    c.Level = 42;
    c.BlocksData = {{"kept", 2, Color::Black()}};
    const Config before = c;
    std::string error;
    EXPECT_FALSE(Parse(GetParam().text, c, error));
    EXPECT_EQ(error, GetParam().error);
    EXPECT_EQ(c, before);
}

// Each text holds one fault. The path in the error joins member names with dots and adds
// zero-based indices, as in BlocksData[2].Icon for the third element; a fault in the root value
// has no member part. Integer limits follow the member's type, so 256 is refused for the 8-bit
// Opacity and 3000000000 for the int Level.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonReadErrors,
    ::testing::Values(
        BadCase{R"({"BlocksData": [{}, {}, {"Icon": 5}]})",
                R"(GameConfig.json: member "BlocksData[2].Icon": expected a string, got a number)"},
        BadCase{R"({"Level": "3"})", R"(GameConfig.json: member "Level": expected an integer, got a string)"},
        BadCase{R"({"Level": 3000000000})",
                R"(GameConfig.json: member "Level": expected an integer in [-2147483648, 2147483647], got 3000000000)"},
        BadCase{R"({"Level": -2147483649})",
                R"(GameConfig.json: member "Level": expected an integer in [-2147483648, 2147483647], got -2147483649)"},
        BadCase{R"({"Level": 2.5})", R"(GameConfig.json: member "Level": expected an integer, got 2.5)"},
        BadCase{R"({"Opacity": 256})", R"(GameConfig.json: member "Opacity": expected an integer in [0, 255], got 256)"},
        BadCase{R"({"Opacity": -1})", R"(GameConfig.json: member "Opacity": expected an integer in [0, 255], got -1)"},
        BadCase{R"({"Speed": "fast"})", R"(GameConfig.json: member "Speed": expected a number, got a string)"},
        BadCase{R"({"Speed": 1e39})", R"(GameConfig.json: member "Speed": expected a number in float range, got 1e+39)"},
        BadCase{R"({"Sound": 1})", R"(GameConfig.json: member "Sound": expected a boolean, got a number)"},
        BadCase{R"({"Title": null})", R"(GameConfig.json: member "Title": expected a string, got null)"},
        BadCase{R"({"Offset": [1, 2]})",
                R"(GameConfig.json: member "Offset": expected 3 numbers [x, y, z] or {"x", "y", "z"}, got an array of 2)"},
        BadCase{R"({"Offset": {"y": "a"}})", R"(GameConfig.json: member "Offset.y": expected a number, got a string)"},
        BadCase{R"({"Order": [1, true]})", R"(GameConfig.json: member "Order[1]": expected an integer, got a boolean)"},
        BadCase{R"({"Order": {}})", R"(GameConfig.json: member "Order": expected an array, got an object)"},
        BadCase{R"({"Main": []})", R"(GameConfig.json: member "Main": expected an object, got an array)"},
        BadCase{R"({"Main": {"Tint": "#12"}})",
                R"(GameConfig.json: member "Main.Tint": expected a colour "#RRGGBB" or "#RRGGBBAA", got "#12")"},
        BadCase{R"({"Main": {"Tint": [1, 1, 1, 1, 1]}})",
                R"(GameConfig.json: member "Main.Tint": expected a colour [r, g, b] or [r, g, b, a], got an array of 5)"},
        BadCase{R"({"Ease": {"Keys": [{"time": 0}, {"inTangent": "up"}]}})",
                R"(GameConfig.json: member "Ease.Keys[1].inTangent": expected a number, "inf" or "-inf", got "up")"},
        BadCase{R"({"Ease": {"Keys": [7]}})", R"(GameConfig.json: member "Ease.Keys[0]": expected an object, got a number)"},
        BadCase{R"({"Fade": {"Mode": "Smooth"}})",
                R"(GameConfig.json: member "Fade.Mode": expected "Blend" or "Fixed", got "Smooth")"},
        BadCase{R"({"Fade": {"ColorKeys": [{"time": 1.5}]}})",
                R"(GameConfig.json: member "Fade.ColorKeys[0].time": expected a time in [0, 1], got 1.5)"},
        BadCase{R"({"Prefab": 3})",
                R"(GameConfig.json: member "Prefab": expected a template name (a string) or null, got a number)"},
        BadCase{R"({"Start": "3-4"})", R"(GameConfig.json: member "Start": expected a cell "x:y")"},
        BadCase{R"([1, 2])", R"(GameConfig.json: expected an object, got an array)"}));

struct MalformedCase {
    const char* text;
    const char* where;
    friend std::ostream& operator<<(std::ostream& os, const MalformedCase& c) { return os << c.text; }
};

class JsonMalformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(JsonMalformed, NamesSourceAndPosition) {
    Config c;
    c.Level = 42;
    const Config before = c;
    std::string error;
    EXPECT_FALSE(Parse(GetParam().text, c, error));
    // Finding the text at position 0 compares only the start of the error, since the parser's own
    // wording follows it.
    EXPECT_EQ(error.rfind(std::string("GameConfig.json: malformed JSON at ") + GetParam().where, 0), 0u) << error;
    EXPECT_EQ(c, before);
}

// Lines and columns count from 1, bytes from 0. In the first case line one takes 12 bytes and a
// line break, so line two starts at byte 13; the space that ends "tru" is 14 further on, giving
// byte 27 and column 15. Text that ends too early is reported one past its last character.
INSTANTIATE_TEST_SUITE_P(Cases, JsonMalformed,
                         ::testing::Values(MalformedCase{"{\"Level\": 1,\n  \"Title\": tru }", "line 2, column 15 (byte 27)"},
                                           MalformedCase{"", "line 1, column 1 (byte 0)"},
                                           MalformedCase{"{\"Level\": 1", "line 1, column 12 (byte 11)"},
                                           MalformedCase{"{\n\n  \"Level\": 01}", "line 3, column 13 (byte 15)"},
                                           MalformedCase{"{} {}", "line 1, column 4 (byte 3)"}));

TEST(JsonRead, TextNestedFarDeeperThanAnyRecordIsRefusedBeforeParsing) {
    struct Case {
        std::string text;
        const char* error;  // the start of the error; null: read
    };
    // The outer object is level 1, so its 256 brackets reach level 257. The prefix takes bytes 0
    // to 8, which puts the last bracket, the first one too deep, at byte 264.
    const std::string deep = "{\"Order\":" + std::string(256, '[');
    // With 255 brackets the depth is exactly 256 and passes, so the error is about the member's
    // type instead. Ten MiB of brackets must be refused at byte 256, before a recursive parser
    // could exhaust the stack. In the last text the brackets sit inside a string, which also holds
    // an escaped quote, and must not count as nesting.
    const std::vector<Case> cases = {
        {"{\"Order\":" + std::string(255, '[') + std::string(255, ']') + "}", "GameConfig.json: member \"Order[0]\""},
        {deep + "]", "GameConfig.json: JSON nested deeper than 256 levels at byte 264"},
        {std::string(10u << 20, '['), "GameConfig.json: JSON nested deeper than 256 levels at byte 256"},
        {"{\"Title\":\"" + std::string(1000, '[') + "\\\"{\"}", nullptr},
    };
    for (const Case& c : cases) {
        Config config;
        std::string error;
        EXPECT_EQ(Parse(c.text, config, error), c.error == nullptr) << error;
        if (c.error) {
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        }
    }
}

// The names are not in alphabetical order, so a writer that collects members in a sorted map, as
// nlohmann::json does by default, would fail the comparison.
struct Ordered {
    int Zeta = 1;
    float Alpha = 0.1f;
    std::vector<int> Mid{1, 2, 3};
    std::vector<float> Whole{1, 2.5f, -3};
    std::string Quote = "a\"b\n";
    TemplateRef None;

    template <class V>
    void Visit(V& v) {
        v("Zeta", Zeta);
        v("Alpha", Alpha);
        v("Mid", Mid);
        v("Whole", Whole);
        v("Quote", Quote);
        v("None", None);
    }
};

// Floats are written in short form: 0.1f as 0.1, not as the longer digits of its double value, and
// whole values without a fraction. An empty TemplateRef becomes null.
TEST(JsonWrite, CompactInDeclarationOrder) {
    EXPECT_EQ(WriteRecord(Ordered{}),
              R"({"Zeta":1,"Alpha":0.1,"Mid":[1,2,3],"Whole":[1,2.5,-3],"Quote":"a\"b\n","None":null})");
    EXPECT_EQ(WriteRecord(BlockData{}), R"({"Icon":"none","Count":1,"Tint":[1,1,1,1]})");
}

TEST(JsonWrite, RoundTripsEveryKindOfMember) {
    Config c;
    // Written as a difference because 2147483648 does not fit in an int before the minus is
    // applied.
    c.Level = -2147483647 - 1;
    // Neither 0.1f nor the third below has an exact binary value, so too few written digits would
    // read back as a different number.
    c.Speed = 0.1f;
    c.Weight = 1.0 / 3.0;
    c.Sound = false;
    c.Opacity = 17;
    c.Title = "\xE2\x86\x92 \"quoted\" \\ tab\t";
    c.Mode = Kind::Death;
    c.Offset = {-0.5f, 1e-7f, 3e20f};
    c.Turn = Euler(10, 20, 30);
    c.Order = {5, -4};
    c.BlocksData = {{"a", 2, {0.25f, 0.5f, 0.75f, 0.1f}}, {}};
    c.Main.Icon = "";
    // The keys are already in time order here and in Fade below; the reader sorts them, so any
    // other order would not compare equal afterwards.
    c.Ease = AnimationCurve({{0, 1, 0, INFINITY}, {0.5f, 2, -INFINITY, 3.25f}, {2, 0, 0, 0}});
    c.Fade = Gradient({{{1, 0, 0, 1}, 0}, {{0, 0, 1, 1}, 1}}, {{1, 0}, {0, 0.7f}}, GradientMode::Fixed);
    c.Prefab = TemplateRef("Crate");
    c.Start = {3, 9};

    const std::string text = WriteRecord(c);
    Config back;
    std::string error;
    ASSERT_TRUE(Parse(text, back, error)) << error << "\n" << text;
    EXPECT_EQ(back, c) << text;
    // Writing the result again also catches differences that == does not see, such as 0 against
    // -0.
    EXPECT_EQ(WriteRecord(back), text);
}

TEST(JsonWrite, InvalidUtf8IsReplacedNotThrown) {
    BlockData b;
    // The byte FF never occurs in UTF-8, and nlohmann's dump throws on it by default. The writer
    // has to put U+FFFD in its place, the bytes EF BF BD expected below.
    b.Icon = "bad \xFF byte";
    const std::string text = WriteRecord(b);
    BlockData back;
    std::string error;
    ASSERT_TRUE(ParseRecord(text, back, "x.json", error)) << error;
    EXPECT_EQ(back.Icon, "bad \xEF\xBF\xBD byte");
}

}  // namespace
