/*
 * Keeps the CPU side of textures: byte and float pixels in memory, and only the settings of render
 * textures. Each texture takes a unique id when constructed, and the destructor queues that id for
 * the backend to release. A byte picture may drop its pixels once a source can repaint them, so
 * reads and single-pixel edits go through Pixels(), which refills them on demand. Single-pixel
 * writes leave the version alone until Apply(), while SetPixels raises it at once.
 */
#include "engine/render/Texture.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/io/File.h"
#include "engine/log/Log.h"
#include "engine/render/Backend.h"

namespace engine {

namespace {
// The counter is atomic, so textures constructed on different threads still get different ids. It
// starts at 1 and does not go back when a texture dies, so a new texture cannot match something
// kept under an old id.
uint64_t NextTextureId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}
// Rounds to the nearest step, then clamps: 0.5 gives 127.5 and so 128, while 1.2 gives 306 and is
// held at 255.
uint8_t ToByte(float c) { return static_cast<uint8_t>(std::clamp(std::lround(c * 255.0f), 0L, 255L)); }
}  // namespace

Texture::Texture() : id_(NextTextureId()) {}
// The backend's copy goes with the texture, at its next frame.
Texture::~Texture() { render_detail::QueueTextureRelease(id_); }

Texture2D::Texture2D(int width, int height, Color fill) {
    width_ = std::clamp(width, 1, 8192);
    height_ = std::clamp(height, 1, 8192);
    pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    const uint8_t px[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (size_t i = 0; i < pixels_.size(); i += 4) std::copy(px, px + 4, pixels_.begin() + static_cast<long>(i));
}

std::shared_ptr<Texture2D> Texture2D::Load(const std::filesystem::path& path, std::string& error) {
    int w = 0, h = 0, n = 0;
    std::string bytes;
    if (!ReadFile(path, FilePurpose::Image, bytes, error)) return nullptr;
    // The final 4 makes stb expand every picture to RGBA, whatever its own channel count, which is
    // what the size arithmetic below relies on.
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        error = path.string() + ": cannot read the picture (" + (why ? why : "unknown reason") + ")";
        return nullptr;
    }
    // Refused before construction because the constructor would clamp the sides, and the stored
    // size would no longer match the decoded bytes.
    if (w > 8192 || h > 8192) {
        stbi_image_free(data);
        error = path.string() + ": picture of " + std::to_string(w) + "x" + std::to_string(h) +
                " is larger than 8192 pixels a side";
        return nullptr;
    }
    auto tex = std::make_shared<Texture2D>(w, h);
    tex->pixels_.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    tex->name = path.stem().string();
    stbi_image_free(data);
    return tex;
}

const std::vector<uint8_t>& Texture2D::Pixels() const {
    if (pixels_.empty() && source_) {
        std::vector<uint8_t> again = source_();
        const size_t want = static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4;
        // A source of the wrong size is replaced by white, so that callers can index width *
        // height * 4 bytes.
        if (again.size() != want) {
            log::Error("texture \"" + name + "\": its source made " + std::to_string(again.size()) +
                       " bytes instead of " + std::to_string(want) + "; drawn white");
            again.assign(want, 255);
        }
        pixels_ = std::move(again);
    }
    return pixels_;
}

void Texture2D::LetPixelsGo() const {
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    // Without a source the pixels stay, as nothing could make them again.
    if (source_) std::vector<uint8_t>().swap(pixels_);
}

Color Texture2D::GetPixel(int x, int y) const {
    // Coordinates outside read the nearest edge: in a picture 4 wide, x = 9 reads column 3.
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = &Pixels()[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // Refills let-go pixels while the source is still set; dropping the source first would leave
    // an empty buffer to index.
    Pixels();
    source_ = nullptr;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

bool Texture2D::SetPixels(std::vector<uint8_t> rgba) {
    if (rgba.size() != static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4) return false;
    // With the old source kept, a later LetPixelsGo() would discard these pixels and the next read
    // would bring back the old picture.
    source_ = nullptr;
    pixels_ = std::move(rgba);
    Touch();
    return true;
}

FloatTexture2D::FloatTexture2D(int width, int height, Color fill) {
    width_ = std::clamp(width, 1, 8192);
    height_ = std::clamp(height, 1, 8192);
    filterMode = FilterMode::Point;
    pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = fill.r;
        pixels_[i + 1] = fill.g;
        pixels_[i + 2] = fill.b;
        pixels_[i + 3] = fill.a;
    }
}

Color FloatTexture2D::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const float* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void FloatTexture2D::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // Not-a-number would reach the shader as it is: such a colour is black.
    auto sane = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    float* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    p[0] = sane(c.r);
    p[1] = sane(c.g);
    p[2] = sane(c.b);
    p[3] = sane(c.a);
}

RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format)
    : format_(format), depthBits_(depthBits == 0 ? 0 : depthBits == 16 ? 16 : 24) {
    width_ = std::clamp(width, 1, 8192);
    height_ = std::clamp(height, 1, 8192);
}

void RenderTexture::Release() {
    // Queued only if marked created, so a second call does nothing. The id and settings stay.
    if (created_) render_detail::QueueTextureRelease(Id());
    created_ = false;
}

}  // namespace engine
