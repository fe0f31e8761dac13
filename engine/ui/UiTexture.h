#pragma once
// The images the user interface draws with, kept on the CPU as RGBA8 (rows bottom-up, as GL
// reads them) and named by integer ids. The GL pass uploads an image again whenever its
// version changes. Id 0 is never registered: it draws as plain white.
//
// An image registered with a source (the code that made it) keeps its pixels only until the GPU
// has them: the GL pass lets the CPU copy go after uploading, and asking for the pixels again (a
// new GL context after a lost one, a test) has the source make them afresh.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct UiImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, the bottom row first

    bool Valid() const {
        return width > 0 && height > 0 && rgba.size() == static_cast<size_t>(width) * height * 4;
    }
};

// Makes an image again, the same as it was first made.
using UiImageSource = std::function<UiImage()>;

class UiTextures {
public:
    static constexpr int kWhite = 0;

    // Registers an image and returns its id (above 0); an invalid image gives 0 and an error
    // naming `name`. With a `source`, the pixels can be let go once uploaded (see above).
    static int Create(UiImage image, const std::string& name, UiImageSource source = {});
    // Null for unknown or released ids; otherwise the image with its pixels, made again by its
    // source when they had been let go (an image its source no longer makes alike is refused
    // with an error and drawn white).
    static const UiImage* Find(int id);
    // Whether the id is registered, and the image's size in pixels, without its pixels.
    static bool Size(int id, int& width, int& height);
    // Lets the CPU copy of an image with a source go (the GPU holds it now); images without one
    // keep theirs.
    static void LetPixelsGo(int id);
    static bool HoldsPixels(int id);
    // The bytes of pixels held on the CPU, over every image.
    static uint64_t HeldBytes();
    // For changing the pixels in place; bumps the version. The image becomes its own source:
    // its pixels are kept from then on. Null for unknown ids.
    static UiImage* Edit(int id);
    static uint64_t Version(int id);
    static const std::string& Name(int id);
    static void Release(int id);
    static std::vector<int> Ids();
};

}  // namespace engine
