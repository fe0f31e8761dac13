/*
 * Builds level lists over a fake scene service and checks which buttons appear, what they are
 * called and what a press asks for. LevelsUI takes the scene count from the service, skips the
 * first four scenes and makes one numbered button for each of the rest, so a press records a build
 * index four above the button's position. The last test drives ListUI directly, which turns a
 * start index and a count into named copies of a template. Replaced buttons stay in the container,
 * hidden, until the frame ends, so tests filter by active state or run a frame before counting
 * children.
 */
#include "ui/UiFixture.h"
#include "core/Services/ISceneService.h"
#include "core/Services/ServiceSlot.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "presentation/Levels/LevelsUI.h"
#include "presentation/Levels/ListUI.h"

using namespace engine;

namespace {

// A scene service with a build of `count` scenes that records what it is asked to load.
class FakeScenes : public ComponentT<FakeScenes>, public ISceneService {
public:
    int32_t count = 0;
    // Build index and init flag of the requests in the order they came; nothing is loaded, so
    // presses can be checked without a scene change.
    std::vector<std::pair<int32_t, bool>> loads;
    void LoadSceneCoroutine(int32_t buildIndex, bool init) override { loads.emplace_back(buildIndex, init); }
    Routine LoadScene(int32_t, bool) override { co_return; }
    int32_t BuildIndex() const override { return -1; }
    int32_t Count() const override { return count; }
};

class LevelsUITest : public uitest::UiTest {
protected:
    // A container whose first child is a labelled template button.
    Button* Template() {
        // The template needs a parent of its own, because the list puts its buttons next to it and
        // the tests count that parent's children.
        SceneObject* container = Box(MakeCanvas(), "Container", 0, 0, 800, 800);
        SceneObject* b = Box(container, "Template", 0, 0, 100, 100);
        auto* button = b->AddComponent<Button>();
        // The question mark is a text no list would produce, so a label that still shows it has
        // not been written to.
        Box(b, "Label", 0, 0, 100, 100)->AddComponent<Text>()->SetText("?");
        return button;
    }
    LevelsUI* List(int32_t sceneCount, int pageSize = 30) {
        scenes = CreateObject("Scenes")->AddComponent<FakeScenes>();
        // The slot, the count and the fields below must be in place before the first frame, which
        // is when the list is built.
        ServiceSlot<ISceneService>::Slot = scenes;
        scenes->count = sceneCount;
        Button* button = Template();
        auto* levels = CreateUiObject("Levels")->AddComponent<LevelsUI>();
        levels->_originalButton = button;
        levels->_pageSize = pageSize;
        Frames(1);  // its first frame builds the list
        return levels;
    }
    static std::vector<std::string> ShownNames(const Transform& container) {
        std::vector<std::string> names;
        for (const Transform* c : container.Children())
            if (c->Object().ActiveSelf()) names.push_back(c->Object().Name());
        return names;
    }

    FakeScenes* scenes = nullptr;
};

TEST_F(LevelsUITest, OneNumberedButtonPerLevelSceneEachLoadingItsBuildIndex) {
    LevelsUI* levels = List(10);
    // Ten scenes less the first four leave six levels.
    ASSERT_EQ(levels->Buttons().size(), 6u);
    const Transform& container = *levels->_originalButton->GetTransform().Parent();
    EXPECT_EQ(ShownNames(container), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(levels->Buttons()[3]->GetComponentInChildren<Text>()->GetText(), "4");
    levels->Buttons()[0]->onClick.Raise();
    levels->Buttons()[5]->onClick.Raise();
    // Positions 0 and 5 become 4 + 0 and 4 + 5.
    EXPECT_EQ(scenes->loads, (std::vector<std::pair<int32_t, bool>>{{4, true}, {9, true}}));

    // A second Init replaces the buttons; four scenes or fewer leave the list empty.
    scenes->count = 4;
    levels->Init();
    // The six old buttons leave the container at the end of the frame, so the child count is taken
    // after one.
    Frames(1);
    EXPECT_TRUE(levels->Buttons().empty());
    EXPECT_EQ(container.Children().size(), 1u) << "only the template is left";
    EXPECT_FALSE(levels->_originalButton->Object().ActiveSelf());
}

TEST_F(LevelsUITest, ALongListShowsOnePageAtATime) {
    // 65 levels in pages of 30 make pages of 30, 30 and 5, three in all.
    LevelsUI* levels = List(4 + 65, 30);
    ASSERT_EQ(levels->Buttons().size(), 65u);
    EXPECT_EQ(levels->PageCount(), 3);
    auto shown = [&] {
        std::vector<int> out;
        for (size_t i = 0; i < levels->Buttons().size(); ++i)
            if (levels->Buttons()[i]->Object().ActiveSelf()) out.push_back(static_cast<int>(i) + 1);
        return out;
    };
    EXPECT_EQ(shown().size(), 30u);
    EXPECT_EQ(shown().front(), 1);
    // Pages count from zero: page 2 skips 2 * 30 buttons and shows 61 to 65.
    levels->ShowPage(2);
    EXPECT_EQ(shown(), (std::vector<int>{61, 62, 63, 64, 65}));
    // A page out of range is brought to the nearest valid one, 7 to 2 and -1 to 0.
    levels->ShowPage(7);
    EXPECT_EQ(levels->Page(), 2);
    levels->ShowPage(-1);
    EXPECT_EQ(levels->Page(), 0);
    // This button is hidden while page 0 is shown, yet it keeps its own index: 4 + 64 = 68.
    levels->Buttons()[64]->onClick.Raise();
    EXPECT_EQ(scenes->loads.back(), (std::pair<int32_t, bool>{68, true}));
}

TEST_F(LevelsUITest, TheListHidesItselfWheneverASceneHasLoaded) {
    LevelsUI* levels = List(6);
    ASSERT_TRUE(levels->Object().ActiveSelf());
    SceneManager::Get().SetBuildList({{"Other", [](Scene&) {}}});
    // This goes through the engine's scene manager and not the fake service, so the list has to
    // react to the load itself.
    SceneManager::Get().LoadScene(0);
    EXPECT_FALSE(levels->Object().ActiveSelf());
}

TEST_F(LevelsUITest, InitListNamesFromTheIndexAndReportsThePressedOne) {
    Button* button = Template();
    auto* list = CreateUiObject("List")->AddComponent<ListUI>();
    std::vector<int32_t> selected, seen;
    list->OnSelected += Delegate<int32_t>::Make(this, 0, [&](int32_t i) { selected.push_back(i); });
    list->InitList(button, 0, 9);
    // Start 5 and count 3 give the indices 5, 6 and 7, named one higher. The nine buttons of the
    // first call are replaced.
    list->InitList(button, 5, 3, [&](int32_t j, Button*) { seen.push_back(j); });
    const Transform& container = *button->GetTransform().Parent();
    EXPECT_EQ(ShownNames(container), (std::vector<std::string>{"Template", "6", "7", "8"}));
    EXPECT_EQ(seen, (std::vector<int32_t>{5, 6, 7}));
    // The old buttons are hidden at once and destroyed at the end of the frame.
    const Transform* seven = nullptr;
    // The first list had a "7" too, and it is still in the container; the active check picks the
    // new one.
    for (const Transform* c : container.Children())
        if (c->Object().ActiveSelf() && c->Object().Name() == "7") seven = c;
    ASSERT_NE(seven, nullptr);
    seven->Object().GetComponent<Button>()->onClick.Raise();
    // The index is reported, not the name: button "7" stands for 6.
    EXPECT_EQ(selected, std::vector<int32_t>{6});
    // Labels are the callback's business; the template is left as it was.
    EXPECT_EQ(seven->Object().GetComponentInChildren<Text>()->GetText(), "?");
    EXPECT_TRUE(button->Object().ActiveSelf());
    Frames(1);
    // The template and three buttons; before the frame ended there were nine hidden ones more.
    EXPECT_EQ(container.Children().size(), 4u);
}

}  // namespace
