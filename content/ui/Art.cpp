/*
 * Paints the interface's pictures in code and registers them as sprites. Each painter fills a
 * raster with signed distance shapes, negative inside and positive outside, one layer over
 * another, so the order of the fills decides what covers what. A single table joins each sprite
 * name to its painter and border, and its order is shared by the drawing, the cache file and the
 * registration. RegisterUiArt is the entry: it takes the pictures from the cache if it can, draws
 * them otherwise, and gives each sprite its painter for a later repaint.
 */
#include "content/ui/Art.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/meshes/Items.h"
#include "content/ui/ArtCache.h"
#include "content/ui/Raster.h"
#include "engine/ui/Sprite.h"
#include "platform/data/DataFolder.h"
#include "presentation/Debug.h"

namespace content::ui {

namespace {

using engine::Vec2;
using meshes::ItemKind;

// Darkens by scaling the three colour channels and leaves alpha alone, so a translucent colour
// stays as translucent.
Color Shade(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Color Tint(const Color& c, float towardsWhite) {
    // Moves each channel part of the way to 1: a channel of 0.2 with 0.18 becomes 0.2 + 0.8 * 0.18
    // = 0.344.
    return {c.r + (1 - c.r) * towardsWhite, c.g + (1 - c.g) * towardsWhite, c.b + (1 - c.b) * towardsWhite, c.a};
}
const Color kWhite = Color::White();
const Color kHighlight{1, 1, 1, 0.55f};

// A shape with a darker rim and a soft highlight on its upper left, the look of every icon.
void Sticker(Raster& r, const Sdf& shape, const Color& color, float rim = 5) {
    // The rim goes down first, wider than the shape, and the face then covers all but its outer
    // edge. A painter must leave room for the rim around the shape or the raster's edge cuts it
    // off.
    r.Fill(shape, Shade(color, 0.55f), rim);
    const float h = static_cast<float>(r.Height());
    // y grows upwards, so the darker colour is at the bottom. On a 128-pixel icon the blend runs
    // from 19.2 to 108.8.
    r.FillGradient(shape, Shade(color, 0.88f), Tint(color, 0.18f), h * 0.15f, h * 0.85f);
}

// Has to follow the Sticker call, whose opaque face would cover it.
void Highlight(Raster& r, Vec2 c, Vec2 radii) {
    r.Fill([=](Vec2 p) { return sdf::Ellipse(p, c, radii); }, kHighlight);
}

// ---- item icons, 128 x 128 --------------------------------------------------------------------

constexpr int kIcon = 128;

Raster StarIcon(Color c) {
    Raster r(kIcon, kIcon);
    const auto points = sdf::StarPoints(r.Center() + Vec2(0, -2), 5, 50, 22);
    // Taking 5 off the distance moves the edge out by 5 pixels and rounds the tips. The points are
    // captured by value, so the shape does not depend on the local vector.
    const Sdf star = [points](Vec2 p) { return sdf::Polygon(p, points) - 5; };
    Sticker(r, star, c);
    Highlight(r, r.Center() + Vec2(-12, 18), {9, 6});
    return r;
}

Raster HeartIcon(Color c) {
    Raster r(kIcon, kIcon);
    const auto points = sdf::HeartPoints(r.Center() + Vec2(0, -4), 104);
    const Sdf heart = [points](Vec2 p) { return sdf::Polygon(p, points); };
    Sticker(r, heart, c);
    Highlight(r, r.Center() + Vec2(-22, 18), {11, 7});
    return r;
}

Raster GemIcon(Color c) {
    Raster r(kIcon, kIcon);
    const Vec2 o = r.Center();
    const std::vector<Vec2> outline = {o + Vec2(-46, 16), o + Vec2(-26, 42), o + Vec2(26, 42), o + Vec2(46, 16),
                                       o + Vec2(0, -48)};
    Sticker(r, [outline](Vec2 p) { return sdf::Polygon(p, outline) - 2; }, c);
    // Facets: a lighter crown and a few cut lines.
    const std::vector<Vec2> crown = {o + Vec2(-42, 16), o + Vec2(-24, 38), o + Vec2(24, 38), o + Vec2(42, 16)};
    // The translucent white lightens the colour beneath it, so the crown follows whatever colour
    // the gem is given.
    r.Fill([crown](Vec2 p) { return sdf::Polygon(p, crown); }, Color{1, 1, 1, 0.28f});
    const Color cut = Shade(c, 0.62f);
    // Each side gets one cut running down to the bottom tip and one up to the crown, leaning
    // inwards: from x = 18 to 18 * 0.6 = 10.8.
    for (float x : {-18.0f, 18.0f}) {
        r.Fill([=](Vec2 p) { return sdf::Segment(p, o + Vec2(x, 16), o + Vec2(0, -44), 1.6f); }, cut);
        r.Fill([=](Vec2 p) { return sdf::Segment(p, o + Vec2(x, 16), o + Vec2(x * 0.6f, 38), 1.6f); }, cut);
    }
    r.Fill([=](Vec2 p) { return sdf::Segment(p, o + Vec2(-42, 16), o + Vec2(42, 16), 1.6f); }, cut);
    Highlight(r, o + Vec2(-16, 28), {8, 4});
    return r;
}

Raster AppleIcon(Color c) {
    Raster r(kIcon, kIcon);
    const Vec2 o = r.Center() + Vec2(0, -6);
    const Sdf apple = [o](Vec2 p) {
        // The average of two side lobes and one central circle gives an outline between them.
        // Straight above the middle the lobes end at 34.5, the circle at 38 and the blend at about
        // 36.3.
        return std::min(sdf::Circle(p, o + Vec2(-15, 4), 34), sdf::Circle(p, o + Vec2(15, 4), 34)) * 0.5f +
               sdf::Circle(p, o + Vec2(0, -2), 40) * 0.5f;
    };
    const Color stem{0.45f, 0.28f, 0.12f, 1};
    // Drawn before the fruit, which then hides the stem's foot.
    r.Fill([o](Vec2 p) { return sdf::Segment(p, o + Vec2(0, 30), o + Vec2(4, 52), 4.5f); }, stem);
    Sticker(r, apple, c);
    const Color leaf{0.3f, 0.68f, 0.2f, 1};
    const Sdf leafShape = [o](Vec2 p) {
        // An ellipse turned by 30 degrees.
        const Vec2 q = p - (o + Vec2(18, 48));
        // The point is turned by -30 degrees instead of the shape, which has the same effect as
        // turning the leaf by +30 and lets the upright ellipse formula serve.
        const float a = glm::radians(-30.0f);
        const Vec2 t(q.x * std::cos(a) - q.y * std::sin(a), q.x * std::sin(a) + q.y * std::cos(a));
        return sdf::Ellipse(t, Vec2(0), {15, 7});
    };
    Sticker(r, leafShape, leaf, 3);
    Highlight(r, o + Vec2(-20, 18), {9, 6});
    return r;
}

Raster DonutIcon(Color frosting) {
    Raster r(kIcon, kIcon);
    const Vec2 o = r.Center();
    const Color dough{0.86f, 0.62f, 0.36f, 1};
    // A band 21 to either side of radius 33, so the dough runs from 12 to 54 and, with its rim of
    // 5, ends at 59 of the 64 available.
    Sticker(r, [o](Vec2 p) { return std::abs(sdf::Circle(p, o, 33)) - 21; }, dough);
    // Frosting with a wavy outer edge.
    const Sdf icing = [o](Vec2 p) {
        const Vec2 q = p - o;
        // The factor must stay a whole number: atan2 jumps from pi to -pi on the left, and only
        // whole waves meet there without a seam.
        const float wave = 3.0f * std::sin(std::atan2(q.y, q.x) * 9);
        // The larger of two distances keeps what is inside both: outside the hole at 16 and within
        // 45 to 51 of the middle. With its rim of 2 the icing reaches at most 53, so dough still
        // shows beyond it.
        return std::max(glm::length(q) - (48 + wave), 16 - glm::length(q));
    };
    r.Fill(icing, Shade(frosting, 0.7f), 2);
    r.FillGradient(icing, frosting, Tint(frosting, 0.25f), 20, 108);
    const Color sprinkles[] = {{1, 1, 1, 1}, {0.3f, 0.75f, 1, 1}, {1, 0.9f, 0.3f, 1}, {0.5f, 0.9f, 0.4f, 1}};
    for (int i = 0; i < 10; ++i) {
        // Steps of 0.63 radians, about 36 degrees, take ten sprinkles once round. The alternating
        // radii of 38 and 27, with 4 + 2.2 to each end, keep them between 20.8 and 44.2, inside
        // the icing even where its wave dips to 45.
        const float a = static_cast<float>(i) * 0.63f + 0.3f;
        const float rad = i % 2 ? 38.0f : 27.0f;
        const Vec2 at = o + Vec2(std::cos(a), std::sin(a)) * rad;
        const Vec2 d = Vec2(std::cos(a * 3), std::sin(a * 3)) * 4.0f;
        r.Fill([=](Vec2 p) { return sdf::Segment(p, at - d, at + d, 2.2f); }, sprinkles[i % 4]);
    }
    Highlight(r, o + Vec2(-24, 26), {8, 5});
    return r;
}

Raster CrownIcon(Color c) {
    Raster r(kIcon, kIcon);
    const Vec2 o = r.Center() + Vec2(0, -6);
    const std::vector<Vec2> outline = {o + Vec2(-44, -30), o + Vec2(44, -30), o + Vec2(48, 28), o + Vec2(22, 4),
                                       o + Vec2(0, 40),    o + Vec2(-22, 4), o + Vec2(-48, 28)};
    const Sdf crown = [=](Vec2 p) {
        float d = sdf::Polygon(p, outline) - 3;
        // The smaller distance joins shapes, so the balls on the tips share one rim and one
        // gradient with the crown. The outer ones reach 48 + 8 + 5 = 61 from the middle with the
        // rim, just inside 64.
        for (Vec2 tip : {Vec2(-48, 30), Vec2(0, 42), Vec2(48, 30)}) d = std::min(d, sdf::Circle(p, o + tip, 8));
        return d;
    };
    Sticker(r, crown, c);
    r.Fill([o](Vec2 p) { return sdf::RoundedBox(p, o + Vec2(0, -22), {42, 6}, 3); }, Shade(c, 0.75f));
    const Color jewels[] = {{0.9f, 0.15f, 0.3f, 1}, {0.2f, 0.6f, 1, 1}, {0.9f, 0.15f, 0.3f, 1}};
    for (int i = 0; i < 3; ++i) {
        // The jewels sit at x = -24, 0 and 24, on the centre line of the band, so the two have to
        // move together.
        const Vec2 at = o + Vec2(-24.0f + 24.0f * static_cast<float>(i), -22);
        r.Fill([at](Vec2 p) { return sdf::Circle(p, at, 6); }, jewels[i]);
    }
    Highlight(r, o + Vec2(-26, 10), {7, 4});
    return r;
}

Raster MushroomIcon(Color c) {
    Raster r(kIcon, kIcon);
    const Vec2 o = r.Center();
    const Color stem{0.98f, 0.9f, 0.76f, 1};
    // The stem comes first so that the cap overlaps its top.
    Sticker(r, [o](Vec2 p) { return sdf::RoundedBox(p, o + Vec2(0, -28), {19, 24}, 11); }, stem, 4);
    const Sdf cap = [o](Vec2 p) {
        // The second term is positive below o.y - 4 and cuts the ellipse off there. Taking off 2
        // afterwards moves the flat underside down to o.y - 6 and softens its corners.
        return std::max(sdf::Ellipse(p, o + Vec2(0, -2), {54, 46}), -(p.y - (o.y - 4))) - 2;
    };
    Sticker(r, cap, c);
    for (Vec2 spot : {Vec2(-26, 14), Vec2(6, 30), Vec2(30, 10), Vec2(-4, 8)})
        r.Fill([=](Vec2 p) { return sdf::Circle(p, o + spot, spot.y > 20 ? 8.0f : 7.0f); }, Color{1, 1, 1, 0.95f});
    return r;
}

Raster CherryIcon(Color c) {
    Raster r(kIcon, kIcon);
    const Vec2 o = r.Center();
    const Color stem{0.32f, 0.6f, 0.2f, 1};
    const Vec2 top = o + Vec2(10, 48);
    // The stems start 18 above each cherry's middle, inside its radius of 24, so the fruit drawn
    // afterwards hides where they begin.
    for (Vec2 at : {Vec2(-22, -24), Vec2(22, -30)})
        r.Fill([=](Vec2 p) { return sdf::Segment(p, o + at + Vec2(0, 18), top, 3.5f); }, stem);
    for (Vec2 at : {Vec2(-22, -24), Vec2(22, -30)}) {
        Sticker(r, [=](Vec2 p) { return sdf::Circle(p, o + at, 24); }, c);
        Highlight(r, o + at + Vec2(-9, 9), {6, 4});
    }
    return r;
}

// ---- the interface --------------------------------------------------------------------------

Raster Panel() {
    Raster r(96, 96);
    // White, so that the colour given where the picture is used can tint it, as the splash does
    // for its track and its green fill.
    r.Fill([](Vec2 p) { return sdf::RoundedBox(p, {48, 48}, {47, 47}, 36); }, kWhite);
    return r;
}

// A raised button: a darker lip under a lighter face with a sheen.
Raster Button() {
    Raster r(112, 128);
    const Sdf face = [](Vec2 p) { return sdf::RoundedBox(p, {56, 72}, {55, 55}, 42); };
    // The lip spans y from 1 to 119 and the face from 17 to 127, which leaves 16 pixels of lip
    // showing below the face.
    r.Fill([](Vec2 p) { return sdf::RoundedBox(p, {56, 60}, {55, 59}, 42); }, Color{0.62f, 0.62f, 0.62f, 1});
    r.FillGradient(face, Color{0.9f, 0.9f, 0.9f, 1}, kWhite, 20, 127);
    r.Fill([](Vec2 p) { return sdf::RoundedBox(p, {56, 104}, {38, 9}, 9); }, Color{1, 1, 1, 0.35f});
    return r;
}

Raster RoundButton() {
    Raster r(128, 136);
    // The same disc as the face but 10 pixels lower; that offset is the visible lip, and the extra
    // raster height makes room for it.
    r.Fill([](Vec2 p) { return sdf::Circle(p, {64, 63}, 62); }, Color{0.62f, 0.62f, 0.62f, 1});
    r.FillGradient([](Vec2 p) { return sdf::Circle(p, {64, 73}, 62); }, Color{0.9f, 0.9f, 0.9f, 1}, kWhite, 10, 135);
    r.Fill([](Vec2 p) { return sdf::Ellipse(p, {64, 112}, {30, 9}); }, Color{1, 1, 1, 0.35f});
    return r;
}

Raster Slot() {
    Raster r(112, 112);
    // The same box as the white one but 4 pixels lower, leaving a thin grey edge at the bottom.
    r.Fill([](Vec2 p) { return sdf::RoundedBox(p, {56, 54}, {55, 53}, 30); }, Color{0.75f, 0.75f, 0.8f, 1});
    r.Fill([](Vec2 p) { return sdf::RoundedBox(p, {56, 58}, {55, 53}, 30); }, kWhite);
    return r;
}

Raster RestartIcon() {
    Raster r(96, 96);
    const Vec2 c{48, 48};
    const float start = glm::radians(70.0f), end = glm::radians(350.0f);
    const Sdf arc = [=](Vec2 p) {
        const Vec2 q = p - c;
        float a = std::atan2(q.y, q.x);
        // atan2 gives -pi to pi while the arc is measured from 70 to 350 degrees. Straight down
        // comes as -90 and becomes 270, inside the arc; without this the lower half would be
        // missing.
        if (a < 0) a += 2 * glm::pi<float>();
        const float ring = std::abs(glm::length(q) - 28) - 8;
        if (a >= start && a <= end) return ring;
        // Round caps at both ends.
        const Vec2 e0 = c + Vec2(std::cos(start), std::sin(start)) * 28.0f;
        const Vec2 e1 = c + Vec2(std::cos(end), std::sin(end)) * 28.0f;
        return std::min(glm::length(p - e0), glm::length(p - e1)) - 8;
    };
    r.Fill(arc, kWhite);
    // The arrowhead at the start of the arc, pointing on round it (clockwise).
    const Vec2 radial(std::cos(start), std::sin(start));
    // The radial direction turned a quarter clockwise. At 70 degrees it points right and slightly
    // down, into the arc's gap.
    const Vec2 tangent(radial.y, -radial.x);
    const Vec2 end0 = c + radial * 28.0f;
    // The tip lies 17 ahead of the arc's start and the back corners 17 to either side, well past
    // the stroke's half-width of 8, so the head stands out from the line.
    const std::vector<Vec2> head = {end0 + radial * 17.0f - tangent * 4.0f, end0 + tangent * 17.0f,
                                    end0 - radial * 17.0f - tangent * 4.0f};
    r.Fill([head](Vec2 p) { return sdf::Polygon(p, head) - 2; }, kWhite);
    return r;
}

Raster NextIcon() {
    Raster r(96, 96);
    const std::vector<Vec2> tri = {{30, 22}, {30, 74}, {74, 48}};
    // Growing the triangle by 6 rounds its corners and widens it to x = 24 to 80.
    r.Fill([tri](Vec2 p) { return sdf::Polygon(p, tri) - 6; }, kWhite);
    return r;
}

// A loudspeaker facing right, with sound waves in front of it, or with a cross when muted.
Raster SoundIcon(bool on) {
    Raster r(96, 96);
    const std::vector<Vec2> speaker = {{16, 37}, {30, 37}, {48, 20}, {48, 76}, {30, 59}, {16, 59}};
    r.Fill([speaker](Vec2 p) { return sdf::Polygon(p, speaker) - 3; }, kWhite);
    if (on) {
        const Vec2 c{50, 48};
        for (float radius : {15.0f, 29.0f}) {
            const Sdf wave = [=](Vec2 p) {
                const Vec2 q = p - c;
                const float a = std::atan2(q.y, q.x);
                const float limit = glm::radians(48.0f);
                // The waves are centred on angle 0, far from atan2's jump, so the angle needs no
                // shifting here. Beyond 48 degrees either way the distance is to the nearer end
                // point, which rounds the ends.
                if (std::abs(a) <= limit) return std::abs(glm::length(q) - radius) - 4.5f;
                const Vec2 e0 = c + Vec2(std::cos(limit), std::sin(limit)) * radius;
                const Vec2 e1 = c + Vec2(std::cos(limit), -std::sin(limit)) * radius;
                return std::min(glm::length(p - e0), glm::length(p - e1)) - 4.5f;
            };
            r.Fill(wave, kWhite);
        }
    } else {
        r.Fill([](Vec2 p) {
            return std::min(sdf::Segment(p, {60, 36}, {82, 60}, 5), sdf::Segment(p, {60, 60}, {82, 36}, 5));
        }, kWhite);
    }
    return r;
}

Raster CheckBadge() {
    Raster r(64, 64);
    const Color green{0.27f, 0.8f, 0.36f, 1};
    // With the rim the white disc reaches 31 of the 32 available, and the green disc of 27 leaves
    // a ring of 4 around it.
    r.Fill([](Vec2 p) { return sdf::Circle(p, {32, 32}, 28); }, kWhite, 3);
    r.FillGradient([](Vec2 p) { return sdf::Circle(p, {32, 32}, 27); }, Shade(green, 0.85f), Tint(green, 0.15f), 6, 58);
    const Sdf check = [](Vec2 p) {
        return std::min(sdf::Segment(p, {18, 33}, {28, 22}, 4.5f), sdf::Segment(p, {28, 22}, {46, 42}, 4.5f));
    };
    r.Fill(check, kWhite);
    return r;
}

Raster BigStar() {
    Raster r(160, 160);
    const Color gold{1.0f, 0.78f, 0.12f, 1};
    // Centred 4 below the middle: the top tip with its rounding and rim reaches 76 + 66 + 7 + 6 =
    // 155 of 160.
    const auto points = sdf::StarPoints({80, 76}, 5, 66, 30);
    const Sdf star = [points](Vec2 p) { return sdf::Polygon(p, points) - 7; };
    r.Fill(star, Color{0.78f, 0.42f, 0.05f, 1}, 6);
    r.FillGradient(star, Color{1.0f, 0.62f, 0.08f, 1}, Tint(gold, 0.3f), 20, 140);
    r.Fill([](Vec2 p) { return sdf::Ellipse(p, {64, 104}, {12, 7}); }, Color{1, 1, 1, 0.7f});
    return r;
}

Raster Glow() {
    Raster r(256, 256);
    r.Glow({128, 128}, 128, Color{1, 1, 1, 1});
    return r;
}

Raster Touch() {
    Raster r(128, 128);
    // A faint ring from 45 to 55, kept apart from the solid disc of 30 by a clear gap.
    r.Fill([](Vec2 p) { return std::abs(sdf::Circle(p, {64, 64}, 50)) - 5; }, Color{1, 1, 1, 0.55f});
    r.Fill([](Vec2 p) { return sdf::Circle(p, {64, 64}, 30); }, Color{1, 1, 1, 0.95f});
    return r;
}

}  // namespace

// The name is also the sprite's key. Its order must match the painters in ItemIcon and the values
// of ItemKind, or a kind shows another's picture. A kind out of range gives an empty string rather
// than a null pointer.
const char* ItemIconName(int kind) {
    static const char* names[meshes::kItemKinds] = {"Star", "Heart", "Gem", "Apple", "Donut", "Crown", "Mushroom", "Cherry"};
    return kind >= 0 && kind < meshes::kItemKinds ? names[kind] : "";
}

namespace {

// The painter is a plain function pointer without parameters, so an entry that needs an argument
// wraps it in a lambda that captures nothing.
struct ArtEntry {
    const char* name;
    Raster (*paint)();
    engine::UiPadding border;
};

template <int Kind>
Raster ItemIcon() {
    using Painter = Raster (*)(Color);
    // Making the kind a template parameter turns each icon into a function without parameters that
    // fits ArtEntry. The item's colour is asked for at each painting.
    constexpr Painter icons[meshes::kItemKinds] = {StarIcon,  HeartIcon,  GemIcon,      AppleIcon,
                                                   DonutIcon, CrownIcon, MushroomIcon, CherryIcon};
    return icons[Kind](meshes::ItemColor(static_cast<ItemKind>(Kind)));
}

// Every picture, in the order they are registered.
const std::vector<ArtEntry>& Entries() {
    // Stops the build when a kind is added until the names, the painters and the entries below
    // have been extended too.
    static_assert(meshes::kItemKinds == 8, "one icon per item kind");
    static const std::vector<ArtEntry> entries = {
        {PANEL_SPRITE, Panel, {40, 40, 40, 40}},
        {BUTTON_SPRITE, Button, {46, 46, 46, 56}},
        {ROUND_BUTTON_SPRITE, RoundButton, {}},
        {SLOT_SPRITE, Slot, {34, 34, 34, 34}},
        {RESTART_ICON_SPRITE, RestartIcon, {}},
        {NEXT_ICON_SPRITE, NextIcon, {}},
        {SOUND_ON_ICON_SPRITE, [] { return SoundIcon(true); }, {}},
        {SOUND_OFF_ICON_SPRITE, [] { return SoundIcon(false); }, {}},
        {CHECK_BADGE_SPRITE, CheckBadge, {}},
        {STAR_SPRITE, BigStar, {}},
        {GLOW_SPRITE, Glow, {}},
        {TOUCH_SPRITE, Touch, {}},
        {ItemIconName(0), ItemIcon<0>, {}},
        {ItemIconName(1), ItemIcon<1>, {}},
        {ItemIconName(2), ItemIcon<2>, {}},
        {ItemIconName(3), ItemIcon<3>, {}},
        {ItemIconName(4), ItemIcon<4>, {}},
        {ItemIconName(5), ItemIcon<5>, {}},
        {ItemIconName(6), ItemIcon<6>, {}},
        {ItemIconName(7), ItemIcon<7>, {}},
    };
    return entries;
}

}  // namespace

// Paints in table order, which RegisterUiArt relies on when it pairs pictures with entries by
// index.
std::vector<ArtPicture> DrawUiArt() {
    std::vector<ArtPicture> all;
    for (const ArtEntry& e : Entries()) all.push_back({e.name, e.paint().ToImage(), e.border});
    return all;
}

std::vector<std::string> UiArtNames() {
    std::vector<std::string> names;
    for (const ArtEntry& e : Entries()) names.emplace_back(e.name);
    return names;
}

std::filesystem::path ArtCacheFile() { return platform::DataFolder() / "cache" / "ui-art.bin"; }

void RegisterUiArt() {
    engine::Sprite found;
    // The panel stands for the whole set: it is registered first, so once it is found, further
    // calls return without drawing. Clearing only some sprites would not bring the others back.
    if (engine::Sprites::Find(PANEL_SPRITE, found)) return;

    // Drawn once per build of the game: later runs read what the first one drew.
    const uint64_t stamp = ProgramStamp();
    const std::filesystem::path cache = ArtCacheFile();
    std::vector<ArtPicture> pictures;
    std::string error;
    // A stamp of 0 skips both the reading and the later writing, so the pictures are drawn on each
    // such run without a warning about the cache.
    const bool cached = stamp != 0 && ReadArtCache(cache, stamp, UiArtNames(), pictures, error);
    if (!cached) {
        if (!error.empty()) Debug::LogWarning(error + "; the interface's pictures are drawn afresh");
        // Replaces the whole list, so nothing left by a failed read is kept.
        pictures = DrawUiArt();
        if (stamp != 0 && !WriteArtCache(cache, stamp, pictures, error))
            Debug::LogWarning(error + "; the pictures will be drawn again at the next start");
    }
    // Once drawn, a picture lives on the GPU only; a new GL context has it painted again.
    const std::vector<ArtEntry>& entries = Entries();
    // Picture i and entry i must be the same sprite, since the name and image come from one and
    // the painter from the other. The double bound keeps the index inside both lists.
    for (size_t i = 0; i < pictures.size() && i < entries.size(); ++i) {
        const auto paint = entries[i].paint;
        // The image is moved out, so the local list is of no further use. The repaint function
        // holds only the painter and needs neither that list nor the cache file.
        engine::Sprites::Register(pictures[i].name, std::move(pictures[i].image), pictures[i].border,
                                  [paint] { return paint().ToImage(); });
    }
}

}  // namespace content::ui
