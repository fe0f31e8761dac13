#pragma once
// The images the user interface draws with, kept on the CPU as RGBA8 (rows bottom-up, as GL
// reads them) and named by integer ids. The GL pass uploads an image again whenever its
// version changes. Id 0 is never registered: it draws as plain white.
#include <cstdint>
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

class UiTextures {
public:
    static constexpr int kWhite = 0;

    // Registers an image and returns its id (above 0); an invalid image gives 0 and an error
    // naming `name`.
    static int Create(UiImage image, const std::string& name);
    // Null for unknown or released ids.
    static const UiImage* Find(int id);
    // For changing the pixels in place; bumps the version. Null for unknown ids.
    static UiImage* Edit(int id);
    static uint64_t Version(int id);
    static const std::string& Name(int id);
    static void Release(int id);
    static std::vector<int> Ids();
};

}  // namespace engine
