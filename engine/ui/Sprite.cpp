/*
 * Keeps one library of named sprites, filled from images in memory, regions of existing textures
 * or image files. LoadFile decodes and flips the pixels, Register makes a texture of them, and
 * RegisterRegion writes the entry, so all three ways end there and a later sprite replaces an
 * earlier one of the same name. Callers get copies, which do not follow a later replacement.
 */
#include "engine/ui/Sprite.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "engine/io/File.h"

namespace engine {

namespace {
std::map<std::string, Sprite>& Library() {
    static std::map<std::string, Sprite> sprites;
    return sprites;
}
}  // namespace

Sprite Sprites::Register(const std::string& name, UiImage image, UiPadding border, UiImageSource source) {
    // Read before the image is moved into the texture below.
    const int w = image.width, h = image.height;
    const int id = UiTextures::Create(std::move(image), name, std::move(source));
    // The white texture's id stands for failure here: nothing is registered, and an older sprite
    // of this name stays.
    if (id == UiTextures::kWhite) return {};
    return RegisterRegion(name, id, {0, 0, static_cast<float>(w), static_cast<float>(h)}, border);
}

Sprite Sprites::RegisterRegion(const std::string& name, int texture, UiRect px, UiPadding border) {
    int w = 0, h = 0;
    if (!UiTextures::Size(texture, w, h)) return {};
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    Sprite s;
    s.name = name;
    s.texture = texture;
    // Pixels 64 to 128 of a texture 256 wide become 0.25 to 0.5.
    s.uvMin = {px.x / fw, px.y / fh};
    s.uvMax = {px.XMax() / fw, px.YMax() / fh};
    s.size = px.Size();
    s.border = border;
    Library()[name] = s;
    return s;
}

bool Sprites::Find(const std::string& name, Sprite& out) {
    auto& lib = Library();
    auto it = lib.find(name);
    int w = 0, h = 0;
    // An entry whose texture no longer reports a size counts as not found, and out stays
    // untouched.
    if (it == lib.end() || !UiTextures::Size(it->second.texture, w, h)) return false;
    out = it->second;
    return true;
}

bool Sprites::LoadFile(const std::string& name, const std::filesystem::path& file, std::string& error,
                       UiPadding border) {
    int w = 0, h = 0, n = 0;
    std::string bytes;
    if (!ReadFile(file, FilePurpose::Image, bytes, error)) return false;
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        error = file.string() + ": cannot read the image (" + (why ? why : "unknown reason") + ")";
        return false;
    }
    UiImage img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<size_t>(w) * h * 4);
    // Files store the top row first; UI images keep the bottom row first.
    const size_t row = static_cast<size_t>(w) * 4;
    // With three rows, file row 0 lands in row 2 and row 2 in row 0.
    for (int y = 0; y < h; ++y)
        std::memcpy(img.rgba.data() + row * static_cast<size_t>(h - 1 - y), data + row * static_cast<size_t>(y), row);
    stbi_image_free(data);
    return Register(name, std::move(img), border).Valid();
}

}  // namespace engine
