#pragma once
// A picture: a sprite (or plain colour without one) drawn over the rectangle, stretched whole or
// sliced so that its borders keep their size.
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Image : public ComponentT<Image, Graphic> {
public:
    enum class Type { Simple, Sliced };

    const Sprite& GetSprite() const { return sprite_; }
    void SetSprite(const Sprite& s);
    // Looks the sprite up by name; an unknown name logs an error naming it and this object,
    // and the image draws its plain colour.
    bool SetSprite(const std::string& name);

    Type GetType() const { return type_; }
    void SetType(Type t);
    bool PreserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool v);
    // Sliced borders are divided by this (2 draws them at half size).
    float PixelsPerUnitMultiplier() const { return pixelsPerUnitMultiplier_; }
    void SetPixelsPerUnitMultiplier(float v);

    // Sizes the rectangle to the sprite's pixels.
    void SetNativeSize();

    int MainTexture() const override { return sprite_.texture; }
    LayoutSizes GetLayoutSizes(int axis) override;

protected:
    void OnPopulateMesh(UiMesh& mesh) override;

private:
    Sprite sprite_;
    Type type_ = Type::Simple;
    bool preserveAspect_ = false;
    float pixelsPerUnitMultiplier_ = 1;
};

}  // namespace engine
