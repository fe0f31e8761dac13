/*
 * Builds the node trees of the game's screens and registers one builder function per template
 * name. A builder fills the root it is given with pictures, labels and buttons, adds the screen's
 * component and stores in it the parts that the component drives. Animation clips address nodes by
 * their path of names below the animated object, so renaming a node means changing its tracks too.
 * Later siblings are drawn over earlier ones, which makes the order of creation the order of
 * layers. The result screens share a card whose clip stays open for more tracks until it is handed
 * over to play.
 */
#include "content/ui/ScreenTemplates.h"

#include "content/ui/Art.h"
#include "content/ui/MuteButton.h"
#include "content/ui/UiParticles.h"
#include "content/ui/Widgets.h"
#include "engine/core/World.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "presentation/BarItem.h"
#include "presentation/UI/GameUI.h"
#include "presentation/UI/HudRegion.h"
#include "presentation/UI/LevelTextUI.h"
#include "presentation/UI/Screens.h"

namespace content::ui {

namespace {

using engine::AnimatedProperty;
using engine::AnimationClip;
using engine::AnimationCurve;
using engine::TextAnchor;

// Used both as anchor (the point on the parent) and as pivot (the point on the node itself); x
// runs from left to right, y from bottom to top.
const Vec2 kTop{0.5f, 1};
const Vec2 kCenter{0.5f, 0.5f};
const Vec2 kBottom{0.5f, 0};

// A curve with a single key, for colour channels that must keep their value while another channel
// of the same track moves.
AnimationCurve Hold(float v) { return Keys({{0, v}}); }

// The bar's backdrop shows only while the bar has slots: with the bar switched off remotely the
// top of the screen stays clear.
class BarBackdrop : public engine::ComponentT<BarBackdrop> {
protected:
    void OnLateUpdate() override {
        engine::Image* image = GetComponent<engine::Image>();
        if (!image) return;
        bool any = false;
        // Looks at the children's own active flags, so a bar whose slots are all inactive, as when
        // it has just been built, has no backdrop.
        for (engine::Transform* child : GetTransform().Children()) any = any || child->Object().ActiveSelf();
        if (image->Enabled() != any) image->SetEnabled(any);
    }
};

// ---- the game screen ------------------------------------------------------------------------

BarItem* BuildBarSlot(SceneObject* bar) {
    SceneObject* slot = Placed(bar, "Slot", kCenter, kCenter, {132, 132}, {0, 0});
    auto* element = slot->AddComponent<engine::LayoutElement>();
    // The bar's layout sets the widths, between 64 and 132. At the reference width of 1080 the bar
    // is 1008 wide, 968 inside its padding: six slots fit at full width (6 * 132 + 5 * 14 = 862),
    // and from seven on they have to shrink.
    element->minWidth = 64;
    element->preferredWidth = 132;
    element->preferredHeight = 132;

    Picture(Stretched(slot, "Tile"), SLOT_SPRITE, Color::White(), true);
    SceneObject* icon = Stretched(slot, "Icon", 14);
    // Waiting items are pale; the collected animation brings them to full colour.
    engine::Image* iconImage = Picture(icon, nullptr, Color{1, 1, 1, 0.4f});
    SceneObject* check = Placed(slot, "Check", {1, 0}, kCenter, {58, 58}, {-12, 12});
    // Scale zero hides the badge until the collected clip pops it in; the clip's Check track
    // starts from the same zero.
    check->GetTransform().SetLocalScale({0, 0, 1});
    Picture(check, CHECK_BADGE_SPRITE, Color::White());

    auto* item = slot->AddComponent<BarItem>();
    item->_itemImage = iconImage;
    item->_sparkle = AddSlotSparkle(slot);

    AnimationClip collected("Collected", false);
    // The empty path is the slot itself: it swells to 1.28 within 0.12 seconds and is back to its
    // size at 0.32.
    collected.AddTransform("", AnimatedProperty::LocalScale, Keys({{0, 1}, {0.12f, 1.28f}, {0.32f, 1}}),
                           Keys({{0, 1}, {0.12f, 1.28f}, {0.32f, 1}}), {});
    collected.AddColor("Icon", Hold(1), Hold(1), Hold(1), Keys({{0, 0.4f}, {0.12f, 1}}));
    // Red and blue drop while green holds, which tints the white tile green.
    collected.AddColor("Tile", Keys({{0.05f, 1}, {0.3f, 0.82f}}), Hold(1), Keys({{0.05f, 1}, {0.3f, 0.84f}}), Hold(1));
    collected.AddTransform("Check", AnimatedProperty::LocalScale, Pop(0.1f, 0.3f, 0, 1.3f), Pop(0.1f, 0.3f, 0, 1.3f), {});
    engine::Animator* animator = PlayOnShow(slot, std::move(collected));
    // The clip marks the collecting of an item, not the appearing of its slot, so its animator
    // starts switched off and the icon stays pale until it is enabled.
    animator->SetEnabled(false);

    // The slot is built inactive and handed to the game screen as its `_masterBarItem`; until a
    // slot becomes active the backdrop stays hidden too.
    slot->SetActive(false);
    return item;
}

// Lays out the top of the screen in rows measured from the upper edge: the level pill spans 48 to
// 152, the two round buttons 28 to 172, and the bar starts at 196. Moving or enlarging one of them
// means checking it against the others.
void BuildGameUI(SceneObject& root) {
    root.AddComponent<engine::RectTransform>()->Stretch();
    auto* screen = root.AddComponent<GameUI>();

    SceneObject* pill = Placed(&root, "Level", kTop, kTop, {380, 104}, {0, -48});
    pill->AddComponent<HudRegion>();
    Picture(pill, PANEL_SPRITE, Color{0.12f, 0.14f, 0.32f, 0.5f}, true);
    SceneObject* levelText = Stretched(pill, "Text", 12);
    auto* levelLabel = pill->AddComponent<LevelTextUI>();
    // Two references to the same node: the localised label that takes the level's value, and the
    // plain text component beneath it.
    levelLabel->_levelValue = ValueLabel(levelText, "level.label", "LEVEL", 60, Color::White());
    levelLabel->_levelTextMesh = levelText->GetComponent<engine::Text>();

    // Anchor and pivot share the top right corner, so the offset reads as margins: 36 from the
    // right edge, 28 from the top.
    SceneObject* restart = Placed(&root, "Restart", {1, 1}, {1, 1}, {136, 144}, {-36, -28});
    screen->RestartButton = RoundButton(restart, palette::kOrange, RESTART_ICON_SPRITE);
    restart->AddComponent<HudRegion>();

    // Sound on and off, in the other top corner.
    SceneObject* mute = Placed(&root, "Mute", {0, 1}, {0, 1}, {136, 144}, {36, -28});
    RoundButton(mute, palette::kBlue, SOUND_ON_ICON_SPRITE);
    // Has to follow RoundButton, which makes the "Icon" child looked up here; the result is used
    // without a null check.
    mute->AddComponent<MuteButton>()->_icon = mute->FindChild("Icon")->GetComponent<engine::Image>();

    SceneObject* bar = Node(&root, "Bar");
    // Anchored to both upper corners, the bar follows the screen's width; the size -72 is relative
    // to that width and leaves 36 free on each side.
    bar->GetComponent<engine::RectTransform>()->Set({0, 1}, {1, 1}, kTop, {-72, 172}, {0, -196});
    Picture(bar, PANEL_SPRITE, Color{1, 1, 1, 0.38f}, true);
    bar->AddComponent<BarBackdrop>();
    bar->AddComponent<HudRegion>();
    auto* layout = bar->AddComponent<engine::HorizontalLayoutGroup>();
    // The padding takes 40 of the bar's height of 172, which leaves the 132 that a slot is high.
    layout->padding = {20, 20, 20, 20};
    layout->spacing = 14;
    layout->childAlignment = TextAnchor::MiddleCenter;
    // Only the width is controlled: a crowded bar squeezes its slots sideways while they keep
    // their height.
    layout->childControlWidth = true;
    layout->childControlHeight = false;
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = false;
    screen->_masterBarItem = BuildBarSlot(bar);
}

// ---- the result cards -----------------------------------------------------------------------

struct Card {
    SceneObject* panel = nullptr;
    SceneObject* body = nullptr;  // the area under the header
    AnimationClip show{"Show", false};  // played each time the screen is shown
};

// The dimmed board, a glow and a white card that pops in with its header ribbon. The dim takes
// every touch: the board is over until the player picks a button.
Card BuildCard(SceneObject& root, const std::string& titleId, const std::string& title, const Color& ribbon,
               const Color& glow) {
    root.AddComponent<engine::RectTransform>()->Stretch();
    Picture(Stretched(&root, "Dim"), nullptr, palette::kDim, false, true);
    // Created before the panel, so the glow lies behind the card and shows around it.
    SceneObject* halo = Placed(&root, "Glow", kCenter, kCenter, {1100, 1100}, {0, 300});
    Picture(halo, GLOW_SPRITE, glow);

    Card card;
    card.panel = Placed(&root, "Panel", kCenter, kCenter, {860, 940}, {0, -60});
    Picture(card.panel, PANEL_SPRITE, Color::White(), true);
    // The header's centre is pinned to the panel's top edge, 6 lower: of its height of 168, 78
    // stand above the card and 90 reach into it.
    SceneObject* header = Placed(card.panel, "Header", kTop, kCenter, {760, 168}, {0, -6});
    Picture(header, BUTTON_SPRITE, ribbon, true);
    SceneObject* headerText = Stretched(header, "Text");
    headerText->GetComponent<engine::RectTransform>()->Set({0, 0}, {1, 1}, kCenter, {-80, -56}, {0, 8});
    Label(headerText, titleId, title, 76, Color::White());
    card.body = Stretched(card.panel, "Body");
    // Size relative to the panel: 860 x 940 becomes 780 x 760. Shifted down by 60, the body starts
    // 150 below the panel's top, clear of the header, and ends 30 above its bottom.
    card.body->GetComponent<engine::RectTransform>()->Set({0, 0}, {1, 1}, kCenter, {-80, -180}, {0, -60});

    AnimationClip& show = card.show;
    // A colour track drives all four channels, so red, green and blue are held at the dim's own
    // values while alpha fades in.
    show.AddColor("Dim", Hold(palette::kDim.r), Hold(palette::kDim.g), Hold(palette::kDim.b),
                  Keys({{0, 0}, {0.25f, palette::kDim.a}}));
    show.AddTransform("Panel", AnimatedProperty::LocalScale, Pop(0, 0.36f, 0.55f, 1.06f), Pop(0, 0.36f, 0.55f, 1.06f), {});
    show.AddTransform("Glow", AnimatedProperty::LocalScale, Pop(0.1f, 0.6f, 0.2f, 1.1f), Pop(0.1f, 0.6f, 0.2f, 1.1f), {});
    show.AddColor("Glow", Hold(glow.r), Hold(glow.g), Hold(glow.b), Keys({{0, 0}, {0.5f, glow.a}}));
    // Matches the scale at which the Panel track starts, so the card does not stand at full size
    // before the clip takes over.
    card.panel->GetTransform().SetLocalScale({0.55f, 0.55f, 1});
    return card;
}

// Three stars that pop in one after the other once the card is up; the victory screen colours
// the ones the player earned.
SceneObject* Stars(Card& card, VictoryUI& screen) {
    SceneObject* stars = Placed(card.body, "Stars", kTop, kTop, {640, 240}, {0, -10});
    for (int i = 0; i < 3; ++i) {
        // The stars stand at x = -200, 0 and 200; the middle one is larger and higher, and the
        // outer two lean outwards by 12 degrees.
        const float x = 200.0f * static_cast<float>(i - 1);
        const float size = i == 1 ? 230.0f : 170.0f;
        SceneObject* star = Placed(stars, "Star" + std::to_string(i), kCenter, kCenter, {size, size},
                                   {x, i == 1 ? 24.0f : -16.0f});
        star->GetTransform().SetLocalEulerAngles({0, 0, static_cast<float>(1 - i) * 12.0f});
        star->GetTransform().SetLocalScale({0, 0, 1});
        // Index 0 is the left star; the screen's array has the same order as the pop-in.
        screen._stars[static_cast<size_t>(i)] = Picture(star, STAR_SPRITE, Color::White());
        // Starts at 0.3, 0.46 and 0.62 seconds, so each star begins before the one on its left has
        // finished.
        const float start = 0.3f + 0.16f * static_cast<float>(i);
        // The path is counted from the screen's root, where the clip plays, and has to match the
        // names given in BuildCard and above.
        card.show.AddTransform("Panel/Body/Stars/Star" + std::to_string(i), AnimatedProperty::LocalScale,
                               Pop(start, 0.3f, 0, 1.35f), Pop(start, 0.3f, 0, 1.35f), {});
    }
    return stars;
}

void BuildVictoryUI(SceneObject& root) {
    Card card = BuildCard(root, "victory.title", "LEVEL COMPLETE!", palette::kPurple, Color{1, 0.92f, 0.55f, 0.7f});
    auto* screen = root.AddComponent<VictoryUI>();
    // The collected items fly into the stars.
    screen->RewardTarget = Stars(card, *screen)->GetComponent<engine::RectTransform>();
    // The clip is moved away here, so the stars must have added their tracks before this; a track
    // added to `card.show` later would not be played.
    PlayOnShow(&root, std::move(card.show));

    SceneObject* message = Placed(card.body, "Message", kCenter, kCenter, {700, 90}, {0, 40});
    screen->_message = ValueLabel(message, "victory.message", "Every pair is home!", 50, palette::kInk);

    // Places are measured from the body's bottom: REPLAY fills 0 to 124 and NEXT 150 to 328, which
    // leaves 26 between the buttons.
    SceneObject* next = Placed(card.body, "Next", kBottom, kBottom, {620, 178}, {0, 150});
    screen->NextButton = RaisedButton(next, palette::kGreen, "victory.next", "NEXT", NEXT_ICON_SPRITE);
    // RaisedButton returns only the button, so its label is looked up below the node for the
    // screen to keep.
    screen->_nextLabel = next->GetComponentInChildren<Tarvo::Localisation::LocalisationTextMesh>(true);
    SceneObject* restart = Placed(card.body, "Restart", kBottom, kBottom, {380, 124}, {0, 0});
    screen->RestartButton = RaisedButton(restart, palette::kBlue, "victory.replay", "REPLAY");

    // Over the card, so that the pop reads as coming from the stars.
    for (auto* confetti : AddConfetti(&root)) screen->_confetti.emplace_back(confetti);
}

// Has the victory card's layout with the two buttons' places swapped: here the large green one is
// the restart and the small one goes on to the next level. The shared clip gets no extra tracks.
void BuildDefeatUI(SceneObject& root) {
    Card card = BuildCard(root, "defeat.title", "OH NO!", palette::kRed, Color{0.75f, 0.85f, 1, 0.45f});
    auto* screen = root.AddComponent<DefeatUI>();
    PlayOnShow(&root, std::move(card.show));

    SceneObject* heart = Placed(card.body, "Heart", kTop, kTop, {220, 220}, {0, -10});
    Picture(heart, ItemIconName(1), Color{0.75f, 0.75f, 0.8f, 1});
    SceneObject* message = Placed(card.body, "Message", kCenter, kCenter, {700, 90}, {0, 40});
    Label(message, "defeat.message", "A pair could not meet.", 54, palette::kInk);

    SceneObject* retry = Placed(card.body, "Restart", kBottom, kBottom, {620, 178}, {0, 150});
    screen->RestartButton = RaisedButton(retry, palette::kGreen, "defeat.retry", "TRY AGAIN", RESTART_ICON_SPRITE);
    SceneObject* skip = Placed(card.body, "Next", kBottom, kBottom, {380, 124}, {0, 0});
    screen->NextButton = RaisedButton(skip, palette::kBlue, "defeat.skip", "SKIP");
}

// The pause panel: the dimmed game and a card of five entries, one under the other.
void BuildPauseUI(SceneObject& root) {
    root.AddComponent<engine::RectTransform>()->Stretch();
    auto* screen = root.AddComponent<PauseUI>();
    Picture(Stretched(&root, "Dim"), nullptr, palette::kDim, false, true);
    SceneObject* panel = Placed(&root, "Panel", kCenter, kCenter, {760, 1180}, {0, 0});
    Picture(panel, PANEL_SPRITE, Color::White(), true);
    SceneObject* header = Placed(panel, "Header", kTop, kCenter, {660, 150}, {0, -6});
    Picture(header, BUTTON_SPRITE, palette::kPurple, true);
    SceneObject* headerText = Stretched(header, "Text");
    headerText->GetComponent<engine::RectTransform>()->Set({0, 0}, {1, 1}, kCenter, {-80, -50}, {0, 8});
    Label(headerText, "pause.title", "PAUSED", 72, Color::White());

    // One row of the panel. `button` points at the screen's field that receives the finished
    // button; `text` is set only for the rows whose label the screen keeps, and null for the
    // others.
    struct Entry {
        const char* name;
        const char* id;
        const char* label;
        Color color;
        engine::Ref<engine::Button>* button;
        engine::Ref<Tarvo::Localisation::LocalisationTextMesh>* text;
    };
    // Holds addresses of fields of `screen`, so the component must have been added before the
    // table is made.
    const Entry entries[] = {
        {"Resume", "pause.resume", "RESUME", palette::kGreen, &screen->ResumeButton, nullptr},
        {"Restart", "pause.restart", "RESTART", palette::kOrange, &screen->RestartButton, nullptr},
        {"Sound", "pause.sound_on", "SOUND: ON", palette::kBlue, &screen->SoundButton, &screen->_soundLabel},
        {"Language", "language.English", "English", palette::kBlue, &screen->LanguageButton, &screen->_languageLabel},
        {"Quit", "pause.quit", "QUIT", palette::kRed, &screen->QuitButton, nullptr},
    };
    // Each entry is 150 high and the step is 182, leaving gaps of 32. The fifth starts at 210 + 4
    // * 182 = 938 and ends at 1088 of the panel's 1180; a sixth would need a taller panel.
    float y = -210;
    for (const Entry& e : entries) {
        SceneObject* o = Placed(panel, e.name, kTop, kTop, {600, 150}, {0, y});
        *e.button = RaisedButton(o, e.color, e.id, e.label);
        if (e.text) *e.text = o->GetComponentInChildren<Tarvo::Localisation::LocalisationTextMesh>(true);
        y -= 182;
    }

    AnimationClip show("Show", false);
    show.AddColor("Dim", Hold(palette::kDim.r), Hold(palette::kDim.g), Hold(palette::kDim.b),
                  Keys({{0, 0}, {0.2f, palette::kDim.a}}));
    show.AddTransform("Panel", AnimatedProperty::LocalScale, Pop(0, 0.3f, 0.7f, 1.04f), Pop(0, 0.3f, 0.7f, 1.04f), {});
    PlayOnShow(&root, std::move(show));
}

void BuildTitleUI(SceneObject& root) {
    root.AddComponent<engine::RectTransform>()->Stretch();
    auto* screen = root.AddComponent<TitleUI>();
    // Opaque and taking touches, so that nothing behind the title shows through or gets pressed.
    Picture(Stretched(&root, "Backdrop"), nullptr, Color{0.32f, 0.42f, 0.92f, 1}, false, true);
    SceneObject* halo = Placed(&root, "Glow", kCenter, kCenter, {1300, 1300}, {0, 260});
    Picture(halo, GLOW_SPRITE, Color{1, 1, 1, 0.35f});
    for (int i = 0; i < 2; ++i) {
        SceneObject* icon = Placed(&root, "Pair" + std::to_string(i), kCenter, kCenter, {220, 220},
                                   {i == 0 ? -170.0f : 170.0f, 420});
        // The two icons differ, one for item 0 and one for item 1, 340 apart from centre to
        // centre.
        Picture(icon, ItemIconName(i == 0 ? 0 : 1), Color::White());
    }
    SceneObject* title = Placed(&root, "Title", kCenter, kCenter, {940, 220}, {0, 160});
    Label(title, "title.name", "TETHER", 200, Color::White());
    SceneObject* tagline = Placed(&root, "Tagline", kCenter, kCenter, {900, 90}, {0, 10});
    Label(tagline, "title.tagline", "Bring every pair together", 56, Color{1, 1, 1, 0.85f});
    SceneObject* start = Placed(&root, "TapToStart", kBottom, kBottom, {680, 190}, {0, 360});
    screen->TapToStartButton = RaisedButton(start, palette::kGreen, "title.start", "TAP TO START");

    // Loops every 1.2 seconds; the first and last keys are equal, so the repeat shows no jump.
    AnimationClip pulse("Pulse", true);
    pulse.AddTransform("TapToStart", AnimatedProperty::LocalScale, Keys({{0, 1}, {0.6f, 1.06f}, {1.2f, 1}}),
                       Keys({{0, 1}, {0.6f, 1.06f}, {1.2f, 1}}), {});
    PlayOnShow(&root, std::move(pulse));
}

}  // namespace

void RegisterScreenTemplates() {
    // Comes first because the builders refer to pictures by sprite name, which must be known by
    // the time a screen is built.
    RegisterUiArt();
    engine::World& world = engine::World::Get();
    world.RegisterTemplateBuilder(GAME_UI_TEMPLATE, BuildGameUI);
    world.RegisterTemplateBuilder(VICTORY_UI_TEMPLATE, BuildVictoryUI);
    world.RegisterTemplateBuilder(DEFEAT_UI_TEMPLATE, BuildDefeatUI);
    world.RegisterTemplateBuilder(TITLE_UI_TEMPLATE, BuildTitleUI);
    world.RegisterTemplateBuilder(PAUSE_UI_TEMPLATE, BuildPauseUI);
}

}  // namespace content::ui
