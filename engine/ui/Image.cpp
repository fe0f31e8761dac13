/*
 * Turns a sprite and a rectangle into quads: one for a plain image, up to nine for a sliced one.
 * The setters return early on an unchanged value; otherwise they mark the mesh dirty and report
 * the change, and the quads are made at the next mesh request.
 */
#include "engine/ui/Image.h"

#include "engine/ui/UiChanges.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"

namespace engine {

void Image::SetSprite(const Sprite& s) {
    if (s == sprite_) return;
    sprite_ = s;
    SetVerticesDirty();
    UiChanges::Touch();  // an image offers its sprite's size to a layout
}

bool Image::SetSprite(const std::string& name) {
    Sprite s;
    if (!Sprites::Find(name, s)) {
        log::Error("Image on \"" + Object().Name() + "\": no sprite named \"" + name +
                       "\"; drawing the plain colour",
                   &Object());
        // Replaces any earlier sprite, so a failed lookup does not leave the old picture showing.
        SetSprite(Sprite{});
        return false;
    }
    SetSprite(s);
    return true;
}

void Image::SetType(Type t) {
    if (t == type_) return;
    type_ = t;
    SetVerticesDirty();
    UiChanges::Touch();  // an image offers its sprite's size to a layout
}

void Image::SetPreserveAspect(bool v) {
    if (v == preserveAspect_) return;
    preserveAspect_ = v;
    SetVerticesDirty();
    UiChanges::Touch();  // an image offers its sprite's size to a layout
}

void Image::SetPixelsPerUnitMultiplier(float v) {
    // Written as a negation so that NaN also becomes 0.01; the value is a divisor when borders are
    // sized.
    if (!(v > 0.01f)) v = 0.01f;
    if (v == pixelsPerUnitMultiplier_) return;
    pixelsPerUnitMultiplier_ = v;
    SetVerticesDirty();
    UiChanges::Touch();  // an image offers its sprite's size to a layout
}

void Image::SetNativeSize() {
    RectTransform* rt = Rect();
    if (!rt || !sprite_.Valid()) return;
    // The anchors are brought together first, because the size delta equals the full size only
    // when they do not span part of the parent.
    rt->SetAnchorMax(rt->AnchorMin());
    rt->SetSizeDelta(sprite_.size);
}

LayoutSizes Image::GetLayoutSizes(int axis) {
    if (!sprite_.Valid()) return {};
    return {0, axis == 0 ? sprite_.size.x : sprite_.size.y, 0};
}

void Image::OnPopulateMesh(UiMesh& mesh) {
    UiRect r = Rect()->Rect();
    const Color32 col = ToColor32(GetColor());
    // A sliced image whose sprite has no borders takes the single-quad path, where preserving the
    // aspect applies; the nine-piece path does not consult that setting.
    const bool sliced = type_ == Type::Sliced && sprite_.Valid() &&
                        (sprite_.border.Horizontal() > 0 || sprite_.border.Vertical() > 0);
    if (!sliced) {
        if (preserveAspect_ && sprite_.Valid() && sprite_.size.x > 0 && sprite_.size.y > 0 && r.width > 0 &&
            r.height > 0) {
            const float spriteRatio = sprite_.size.x / sprite_.size.y;
            const float rectRatio = r.width / r.height;
            const Vec2 pivot = Rect()->Pivot();
            // A 200x100 sprite in a 100x100 rectangle has ratio 2 against 1, so the height becomes
            // 50; with a pivot of 0.5 the picture moves up by 25 and sits centred.
            if (spriteRatio > rectRatio) {
                const float h = r.width / spriteRatio;
                r.y += (r.height - h) * pivot.y;
                r.height = h;
            } else {
                const float w = r.height * spriteRatio;
                r.x += (r.width - w) * pivot.x;
                r.width = w;
            }
        }
        mesh.AddRect(r.Min(), r.Max(), col, sprite_.uvMin, sprite_.uvMax);
        return;
    }

    // Nine pieces: the corners keep the border size, edges stretch one way, the middle both.
    const UiPadding& b = sprite_.border;
    float left = b.left / pixelsPerUnitMultiplier_, right = b.right / pixelsPerUnitMultiplier_;
    float bottom = b.bottom / pixelsPerUnitMultiplier_, top = b.top / pixelsPerUnitMultiplier_;
    // A rectangle smaller than its borders shrinks them in proportion rather than folding over.
    if (left + right > r.width && left + right > 0) {
        // Borders of 30 and 30 in a width of 40 give k = 2/3, so each becomes 20 and the middle
        // column has no width left.
        const float k = std::max(r.width, 0.0f) / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > r.height && bottom + top > 0) {
        const float k = std::max(r.height, 0.0f) / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const Vec2 uvPerPixel = (sprite_.uvMax - sprite_.uvMin) / glm::max(sprite_.size, Vec2(1e-6f));
    const float xs[4] = {r.x, r.x + left, r.XMax() - right, r.XMax()};
    const float ys[4] = {r.y, r.y + bottom, r.YMax() - top, r.YMax()};
    // Texture coordinates use the original borders, not the scaled ones: shrinking a border
    // changes how large it is drawn, not which part of the sprite it shows.
    const float us[4] = {sprite_.uvMin.x, sprite_.uvMin.x + b.left * uvPerPixel.x,
                         sprite_.uvMax.x - b.right * uvPerPixel.x, sprite_.uvMax.x};
    const float vs[4] = {sprite_.uvMin.y, sprite_.uvMin.y + b.bottom * uvPerPixel.y,
                         sprite_.uvMax.y - b.top * uvPerPixel.y, sprite_.uvMax.y};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            // Skips pieces with no area, such as the middle of a fully squeezed rectangle or the
            // side of a missing border.
            if (xs[x + 1] <= xs[x] || ys[y + 1] <= ys[y]) continue;
            mesh.AddRect({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, col, {us[x], vs[y]}, {us[x + 1], vs[y + 1]});
        }
}

}  // namespace engine
