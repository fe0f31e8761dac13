#pragma once
// Textures: pictures held in memory (Texture2D, from PNG files or made in code) and render
// textures that cameras draw into. The pixels of a render texture live in the backend; its
// settings live here, so that components can hold them and a headless run keeps working.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/Color.h"

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Clamp, Repeat };

class Texture {
public:
    virtual ~Texture();
    int Width() const { return width_; }
    int Height() const { return height_; }
    uint64_t Id() const { return id_; }
    uint32_t Version() const { return version_; }
    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Clamp;
    std::string name;

protected:
    Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    void Touch() { ++version_; }
    int width_ = 0;
    int height_ = 0;

private:
    uint64_t id_;
    uint32_t version_ = 1;
};

// RGBA, 8 bits a channel, rows from the top.
//
// A picture made by code can name that code as its source: its pixels then live on the GPU only
// once a renderer has them, and asking for them again (a new GL context after a lost one) has the
// source paint them afresh. Changing a pixel makes the texture its own source: it keeps them.
class Texture2D : public Texture {
public:
    // Makes the pixels again, width * height * 4 bytes, the same as they were first made.
    using Source = std::function<std::vector<uint8_t>()>;

    Texture2D(int width, int height, Color fill = Color::White());

    // Reads a PNG (or any picture stb reads); null with `error` naming the file and the cause.
    static std::shared_ptr<Texture2D> Load(const std::filesystem::path& path, std::string& error);

    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& c);
    // Made again by the source when they had been let go.
    const std::vector<uint8_t>& Pixels() const;
    // Takes width * height * 4 bytes; false (nothing changed) for another size.
    bool SetPixels(std::vector<uint8_t> rgba);
    // Call after SetPixel so that backends upload the picture again.
    void Apply() { Touch(); }

    void SetSource(Source source) { source_ = std::move(source); }
    // Backend side, after an upload: the pixels go when a source can make them again.
    void LetPixelsGo() const;
    bool HoldsPixels() const { return !pixels_.empty(); }

private:
    // Empty while let go; filled again on demand, hence mutable.
    mutable std::vector<uint8_t> pixels_;
    Source source_;
};

// RGBA, a float a channel, rows from the top: for lookups whose colours must come out exactly as
// they went in. Always read texel by texel (no blending, no smaller levels).
class FloatTexture2D : public Texture {
public:
    FloatTexture2D(int width, int height, Color fill = Color::White());

    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& c);
    const std::vector<float>& Pixels() const { return pixels_; }
    // Call after SetPixel so that backends upload the picture again.
    void Apply() { Touch(); }

private:
    std::vector<float> pixels_;
};

// The pixel formats a camera can draw into; the first is the default.
enum class RenderTextureFormat { ARGB32 = 0, ARGBHalf, RGB565, R8 };

class RenderTexture : public Texture {
public:
    // Sizes are clamped to [1, 8192]; depth 0, 16 or 24 bits (others read as 24).
    RenderTexture(int width, int height, int depthBits = 16,
                  RenderTextureFormat format = RenderTextureFormat::ARGB32);

    RenderTextureFormat Format() const { return format_; }
    int DepthBits() const { return depthBits_; }
    // Frees the backend's copy; the texture is made again the next time a camera draws into it.
    void Release();
    bool IsCreated() const { return created_; }

    // Backend side.
    void MarkCreated(bool created) { created_ = created; }

private:
    RenderTextureFormat format_;
    int depthBits_;
    bool created_ = false;
};

}  // namespace engine
