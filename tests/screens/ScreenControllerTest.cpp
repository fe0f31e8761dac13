/*
 * Checks how the screen controller turns templates into hidden screens, how a level set-up or a
 * scene switch changes the screens and the bar, and what the level label reads. Apart from the
 * last case, the tests build a small interface by hand and drive it with direct calls and, where
 * needed, ServicesEvents::Init or DeInit. The last case boots the whole game and follows its
 * screens from level 1 to level 2 by way of the victory screen. The `container` member is filled
 * by MakeController, so a test has to call that before reading it.
 */
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "content/ui/Art.h"
#include "content/ui/ScreenTemplates.h"
#include "core/Services/IGameService.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "gameplay/Block.h"
#include "presentation/BlockItem.h"
#include "presentation/UI/LevelTextUI.h"
#include "presentation/UI/UIController.h"
#include "presentation/UI/UIService.h"

namespace {

using screenstest::ScreensTest;

// A screen that stays up through every level set-up.
class KeptUI : public engine::ComponentT<KeptUI, BaseUI> {
public:
    // With false here a level set-up not only spares the screen but brings it up: the "all hidden"
    // case below starts with it hidden and expects it shown.
    bool DeactivateOnInit() const override { return false; }
};

// A game service that only tells its level.
class LevelOnly : public engine::ComponentT<LevelOnly>, public IGameService {
public:
    int32_t level = 0;
    int32_t Level() const override { return level; }
    void Init() override {}
    void DeInit() override {}
    void Victory() override {}
    void Defeat() override {}

protected:
    // Takes the game service's slot on creation, so the label has a level to read when the set-up
    // event is raised. The test writes `level` after this has run, but before that event.
    void OnCreate() override { ServiceSlot<IGameService>::Slot = this; }
};

class ScreenControllerTest : public ScreensTest {
protected:
    // A controller made from `templates` under a canvas, as the UI scene's builder makes it.
    UIController* MakeController(const std::vector<BaseUI*>& templates) {
        // The controller's fields are filled after AddComponent, yet its screens must exist when
        // this function returns. The scope ends with the function and holds the creation back
        // until the fields are set.
        engine::BuildScope scope;
        engine::SceneObject* root = engine::CreateUiObject("UI");
        root->AddComponent<engine::Canvas>();
        container = engine::CreateUiObject("Screens", &root->GetTransform());
        auto* controller = root->AddComponent<UIController>();
        controller->_container = container->GetComponent<engine::RectTransform>();
        // The order of `templates` is kept, and it matters: of two templates of one class, the
        // later one answers Get.
        for (BaseUI* t : templates) controller->_uiScreens.emplace_back(t);
        root->AddComponent<UIService>();
        return controller;
    }
    // A bare template with the one component and no children, enough for tests that look only at
    // which screens exist or are shown. The copy keeps the template's name, which tells two
    // templates of one class apart.
    template <class T>
    static T* Template(const std::string& name) {
        return engine::World::Get().CreateTemplate(name)->AddComponent<T>();
    }
    // The shipped game screen, shown under a canvas of its own.
    GameUI* ShippedGameScreen() {
        // Registration comes first because the result of FindTemplate is dereferenced below
        // without a check.
        content::ui::RegisterScreenTemplates();
        engine::SceneObject* canvas = engine::CreateUiObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        return engine::Instantiate(*engine::FindTemplate(content::ui::GAME_UI_TEMPLATE)->GetComponent<GameUI>(),
                                   &canvas->GetTransform());
    }
    // An unknown name marks the test as failed but does not stop it; the caller then gets a
    // default sprite.
    static engine::Sprite Icon(const char* name) {
        engine::Sprite s;
        EXPECT_TRUE(engine::Sprites::Find(name, s)) << name;
        return s;
    }

    engine::SceneObject* container = nullptr;
};

TEST_F(ScreenControllerTest, EveryTemplateIsMadeHiddenAndTheLaterOfOneClassIsTheOneHandedOut) {
    GameUI* first = Template<GameUI>("Game A");
    GameUI* second = Template<GameUI>("Game B");
    VictoryUI* victory = Template<VictoryUI>("Victory");
    // The other screen sits between the two game screens, so the later one has to win by class and
    // not just by being next to the first.
    UIController* controller = MakeController({first, victory, second});

    ASSERT_EQ(container->GetTransform().Children().size(), 3u) << "both copies of the game screen exist";
    for (engine::Transform* screen : container->GetTransform().Children()) EXPECT_FALSE(screen->Object().ActiveSelf());
    ASSERT_NE(controller->Get<GameUI>(), nullptr);
    EXPECT_EQ(controller->Get<GameUI>()->Object().Name(), "Game B");
    EXPECT_EQ(controller->Get<GameUI>()->GetTransform().Parent(), &container->GetTransform());
    EXPECT_EQ(Services::UI(), controller);
    EXPECT_EQ(UIService::Instance(), controller);
    // Each template is logged, the replaced one too: two lines for GameUI and one for VictoryUI,
    // matching the three children counted above.
    EXPECT_EQ(Logged(engine::LogType::Log, "Log: UI \"GameUI\" screen registered"), 2);
    EXPECT_EQ(Logged(engine::LogType::Log, "Log: UI \"VictoryUI\" screen registered"), 1);
    EXPECT_EQ(controller->Get<DefeatUI>(), nullptr) << "no template, no screen";
}

TEST_F(ScreenControllerTest, LevelSetUpHidesEveryScreenButTheOnesKeptUp) {
    struct Case {
        const char* name;
        bool gameShownBefore;
        bool keptShownBefore;
    };
    // The first and last cases start with the kept screen hidden, so they fail if the set-up
    // merely leaves it as it was.
    const Case cases[] = {{"all hidden", false, false}, {"all shown", true, true}, {"game shown", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        UIController* controller = MakeController({Template<GameUI>("Game"), Template<KeptUI>("Kept")});
        controller->Get<GameUI>()->SetActive(c.gameShownBefore);
        controller->Get<KeptUI>()->SetActive(c.keptShownBefore);
        // Through the event hub, as the game service's set-up raises it.
        ServicesEvents::Init();
        EXPECT_FALSE(Shown(controller->Get<GameUI>()));
        EXPECT_TRUE(Shown(controller->Get<KeptUI>()));
    }
}

TEST_F(ScreenControllerTest, TheBarGrowsFromItsMasterSlotAndEmptiesAtEverySceneSwitch) {
    GameUI* screen = ShippedGameScreen();
    const BarItem* master = screen->_masterBarItem.Get();
    ASSERT_NE(master, nullptr);
    engine::Transform* bar = master->GetTransform().Parent();

    screen->Clear();  // nothing to clear
    EXPECT_TRUE(screen->BarItems().empty());

    // The second round fills the bar again after a clear, which works only if the clear spared the
    // master that new slots are copied from.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first level" : "after a clear");
        // "Star" comes twice on purpose: equal icons are not merged, so three calls must give
        // three slots.
        std::vector<const char*> icons = {"Star", "Heart", "Star"};
        for (const char* icon : icons) screen->CreateBarItem(Icon(icon));
        ASSERT_EQ(screen->BarItems().size(), icons.size());
        for (size_t i = 0; i < icons.size(); ++i) {
            const BarItem* slot = screen->BarItems()[i].Get();
            ASSERT_NE(slot, nullptr);
            EXPECT_NE(slot, master);
            EXPECT_TRUE(slot->Object().IsActiveInHierarchy());
            EXPECT_EQ(slot->GetTransform().Parent(), bar) << "slots join the master's layout";
            EXPECT_EQ(slot->Icon().name, icons[i]);
            EXPECT_EQ(slot->_itemImage->GetSprite().name, icons[i]);
            EXPECT_FALSE(slot->Animator()->Enabled()) << "collected only when its item arrives";
        }
        // A copy of the references, since the clear empties the screen's own list. Each one tests
        // false once its slot is destroyed.
        std::vector<engine::Ref<BarItem>> made = screen->BarItems();
        ServicesEvents::DeInit();
        // One frame passes before the references are tested, so a destruction put off to the end
        // of the frame is done by then.
        Frames(1);
        EXPECT_TRUE(screen->BarItems().empty());
        for (const auto& slot : made) EXPECT_FALSE(slot) << "a cleared slot is destroyed";
        EXPECT_TRUE(screen->_masterBarItem) << "the master stays";
        EXPECT_FALSE(master->Object().ActiveSelf()) << "and stays hidden";
    }
}

TEST_F(ScreenControllerTest, ASlotForAnUnknownIconShowsNoPictureAndTheNameIsLoggedOnce) {
    // The comma expression registers the templates before FindTemplate looks the name up.
    UIController* controller = MakeController({engine::FindTemplate((content::ui::RegisterScreenTemplates(),
                                                                     content::ui::GAME_UI_TEMPLATE))
                                                   ->GetComponent<GameUI>()});
    for (int i = 0; i < 2; ++i) {
        // The call is static and names no screen, yet the slot lands on the controller's GameUI,
        // so the controller has to exist first. Two calls with the same bad name give two slots
        // but one error line.
        BarItem* slot = GameSequence::CreateBarItem("No Such Icon");
        ASSERT_NE(slot, nullptr) << "the pair still gets its slot";
        EXPECT_FALSE(slot->_itemImage->Enabled());
    }
    EXPECT_EQ(controller->Get<GameUI>()->BarItems().size(), 2u);
    EXPECT_EQ(Logged(engine::LogType::Error, "\"No Such Icon\" names no sprite"), 1);
}

TEST_F(ScreenControllerTest, TheLevelLabelIsThePrefixASpaceAndTheLevel) {
    struct Case {
        std::string prefix;
        int32_t level;
        std::string expected;
    };
    const Case cases[] = {{"LEVEL", 12, "LEVEL 12"}, {"", 3, " 3"}, {"Stage", 1, "Stage 1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("prefix \"" + c.prefix + "\"");
        Fresh();
        engine::CreateObject("Game")->AddComponent<LevelOnly>()->level = c.level;
        engine::SceneObject* label = engine::CreateUiObject("Label");
        engine::Text* text = label->AddComponent<engine::Text>();
        {
            // The label gets its text and prefix before it is created, and the inner block closes
            // the scope before the set-up event is raised.
            engine::BuildScope scope;
            auto* ui = engine::CreateObject("LevelText")->AddComponent<LevelTextUI>();
            ui->_levelTextMesh = text;
            ui->_prefix = c.prefix;
        }
        ServicesEvents::Init();
        EXPECT_EQ(text->GetText(), c.expected);
    }
}

TEST_F(ScreenControllerTest, TheShippedScreensThroughALevelAndOnToTheNext) {
    StartGame();
    // Goes through the screens in a fixed order, so comparing with a one-name list also proves
    // that the other three are hidden. A screen that does not exist counts as hidden.
    auto shownScreens = [] {
        std::vector<std::string> shown;
        for (BaseUI* s : std::vector<BaseUI*>{Screen<GameUI>(), Screen<VictoryUI>(), Screen<DefeatUI>(), Screen<TitleUI>()})
            if (Shown(s)) shown.push_back(s->Object().Name());
        return shown;
    };
    EXPECT_EQ(shownScreens(), std::vector<std::string>{"GameUI"});
    // This pointer is read again in level 2, so the check there also relies on the same label
    // living through the switch.
    const engine::Text* label = Screen<GameUI>()->Object().GetComponentInChildren<LevelTextUI>()->_levelTextMesh.Get();
    EXPECT_EQ(label->GetText(), "LEVEL 1");

    // One slot per pair, each pair's blocks sharing theirs, showing the icon of the pair's item.
    const auto& slots = Screen<GameUI>()->BarItems();
    std::vector<const BarItem*> pairSlots;
    for (const auto& ref : GameSequence::Instance->Blocks()) {
        const auto* block = dynamic_cast<const Block*>(ref.Get());
        // Skips whatever is not a Block and the second block of each pair, so a pair adds its slot
        // once.
        if (!block || !block->IsMain()) continue;
        ASSERT_TRUE(block->BarItem);
        EXPECT_EQ(block->BarItem.Get(), block->ConnectedBlock()->BarItem.Get());
        pairSlots.push_back(block->BarItem.Get());
        for (const BlockData& kind : Config().BlocksData) {
            // A block's kind is found by the address of its item's prefab, and the icon is
            // compared for that kind alone.
            if (kind.ItemPrefab.Get() == &block->OriginalItem->Object()) {
                EXPECT_EQ(block->BarItem->Icon().name, kind.Icon);
            }
        }
    }
    // Stops here if the counts differ, because the loop below indexes both lists by the same
    // number.
    ASSERT_EQ(pairSlots.size(), slots.size());
    for (size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(pairSlots[i], slots[i].Get()) << "slots in set-up order";

    Services::Game()->Victory();
    Frames(2);
    EXPECT_EQ(shownScreens(), std::vector<std::string>{"VictoryUI"});

    Tap(CentreOf(Screen<VictoryUI>()->NextButton.Get()));
    // LevelReady counts set-ups since the run began, so 2 means the first level and the one after
    // it.
    FramesUntil([this] { return LevelReady(setUps, 2); });
    EXPECT_EQ(setUps.levels, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(shownScreens(), std::vector<std::string>{"GameUI"});
    EXPECT_EQ(label->GetText(), "LEVEL 2");
    EXPECT_EQ(Screen<GameUI>()->BarItems().size(), 5u) << "a fresh bar for the five pairs of level 2";
}

}  // namespace
