#pragma once
// Sprites: a named region of a UI texture with its size in pixels and, for sliced drawing, the
// borders that keep their size while the middle stretches.
#include <filesystem>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/UiTexture.h"
#include "engine/ui/UiTypes.h"

namespace engine {

struct Sprite {
    std::string name;
    int texture = UiTextures::kWhite;
    Vec2 uvMin{0, 0};
    Vec2 uvMax{1, 1};
    Vec2 size{0, 0};    // pixels
    UiPadding border;   // pixels from each edge

    bool Valid() const { return texture != UiTextures::kWhite; }
    bool operator==(const Sprite& o) const {
        return name == o.name && texture == o.texture && uvMin == o.uvMin && uvMax == o.uvMax;
    }
};

class Sprites {
public:
    // A sprite covering the whole image, registered under `name` (a later one replaces it).
    // With a `source`, the image's pixels live on the GPU only once drawn (see UiTexture.h).
    static Sprite Register(const std::string& name, UiImage image, UiPadding border = {},
                           UiImageSource source = {});
    // A sprite over a pixel region of an existing texture.
    static Sprite RegisterRegion(const std::string& name, int texture, UiRect pixels, UiPadding border = {});
    static bool Find(const std::string& name, Sprite& out);
    // Reads a PNG (or any image stb reads) as the sprite `name`. On failure nothing is
    // registered and `error` names the file and the cause.
    static bool LoadFile(const std::string& name, const std::filesystem::path& file, std::string& error,
                         UiPadding border = {});
};

}  // namespace engine
