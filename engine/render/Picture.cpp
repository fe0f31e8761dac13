/*
 * Holds RGBA pictures in memory, moves them to and from files through stb, and measures patches of
 * colour in them. Colours are compared as bytes by Matches, which ignores alpha. Label builds on
 * it to give each matching pixel the number of its connected region; FindColorRegions turns those
 * numbers into sizes, boxes and centres, and ColorConnects compares the numbers at two points.
 * Both turn away empty pictures before calling Label, which trusts the width and height to agree
 * with the pixel buffer.
 */
#include "engine/render/Picture.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/io/File.h"

namespace engine {

namespace {
// Rounds to the nearest byte and clamps, so 0.5 becomes 128 and a bright 1.7 becomes 255 instead
// of wrapping round.
uint8_t ToByte(float c) { return static_cast<uint8_t>(std::clamp(std::lround(c * 255.0f), 0L, 255L)); }

// The limit is inclusive and applies to red, green and blue separately: with a tolerance of 40 and
// 200 wanted, 160 matches and 159 does not.
bool Matches(const uint8_t* p, const uint8_t* want, int tolerance) {
    for (int k = 0; k < 3; ++k)
        if (std::abs(static_cast<int>(p[k]) - static_cast<int>(want[k])) > tolerance) return false;
    return true;
}

// Labels matching pixels into 4-connected regions with an explicit stack (a big board
// would overflow a recursive fill).
std::vector<int> Label(const Picture& img, const Color& color, int tolerance, int& count) {
    const uint8_t want[3] = {ToByte(color.r), ToByte(color.g), ToByte(color.b)};
    const size_t n = static_cast<size_t>(img.width) * static_cast<size_t>(img.height);
    // -1 marks a pixel without a region; it stays on those that do not match.
    std::vector<int> label(n, -1);
    std::vector<uint8_t> match(n, 0);
    for (size_t i = 0; i < n; ++i) match[i] = Matches(&img.rgba[i * 4], want, tolerance) ? 1 : 0;
    count = 0;
    std::vector<size_t> stack;
    // Scanning from the top row down numbers the regions from 0 in the order their first pixel is
    // met.
    for (size_t start = 0; start < n; ++start) {
        if (!match[start] || label[start] >= 0) continue;
        const int id = count++;
        // Labelled before it is pushed, here and for the neighbours below, so that a pixel enters
        // the stack once and the stack cannot outgrow the picture.
        label[start] = id;
        stack.push_back(start);
        while (!stack.empty()) {
            size_t i = stack.back();
            stack.pop_back();
            const int x = static_cast<int>(i % static_cast<size_t>(img.width));
            const int y = static_cast<int>(i / static_cast<size_t>(img.width));
            const int nx[4] = {x - 1, x + 1, x, x};
            const int ny[4] = {y, y, y - 1, y + 1};
            for (int k = 0; k < 4; ++k) {
                // Checked on x and y rather than on the flat index, where the pixel after a row's
                // end would be the next row's first.
                if (nx[k] < 0 || ny[k] < 0 || nx[k] >= img.width || ny[k] >= img.height) continue;
                size_t j = static_cast<size_t>(ny[k]) * static_cast<size_t>(img.width) +
                           static_cast<size_t>(nx[k]);
                if (match[j] && label[j] < 0) {
                    label[j] = id;
                    stack.push_back(j);
                }
            }
        }
    }
    return label;
}
}  // namespace

// Negative sizes become 0, which leaves an empty picture with no pixels to fill.
Picture::Picture(int w, int h, Color fill) : width(std::max(0, w)), height(std::max(0, h)) {
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    const uint8_t px[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (size_t i = 0; i < rgba.size(); i += 4) std::copy(px, px + 4, rgba.begin() + static_cast<long>(i));
}

// Outside the picture the answer is the clear colour, so callers may probe past the edges; Set
// ignores such points likewise.
Color Picture::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::Clear();
    // Pixels lie row after row, four bytes each: (2, 1) in a picture 4 wide starts at byte (1 * 4
    // + 2) * 4 = 24.
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Picture::Set(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

void Picture::FlipVertically() {
    const size_t row = static_cast<size_t>(width) * 4;
    // Stops at the half so that rows are not swapped back; with 5 rows, 0 and 4 then 1 and 3
    // change places and row 2 stays.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(rgba.begin() + static_cast<long>(static_cast<size_t>(y) * row),
                         rgba.begin() + static_cast<long>(static_cast<size_t>(y + 1) * row),
                         rgba.begin() + static_cast<long>(static_cast<size_t>(height - 1 - y) * row));
}

bool WritePng(const std::filesystem::path& path, const Picture& image, std::string& error) {
    // stb reads width * height * 4 bytes from the pointer without knowing the buffer's length, so
    // a mismatch has to be caught here.
    if (image.Empty() || image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        error = path.string() + ": no picture to write";
        return false;
    }
    std::error_code ec;
    // The error code overload does not throw; a folder that could not be made is left for the file
    // write to run into.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // Our rows already run from the top; the flag is for callers that hand stb GL's order.
    stbi_flip_vertically_on_write(0);
    // Encoded in memory and written by us, so that a failed write or close (a full disk) is
    // reported rather than leaving a cut-short file behind a success.
    std::string png;
    // stb may hand over the encoded data in several pieces, so they are appended; the string
    // arrives through the context pointer because a callback for C cannot capture.
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.rgba.data(), image.width * 4) ||
        png.empty()) {
        error = path.string() + ": cannot encode the PNG picture";
        return false;
    }
    return WriteToFile(path, png, error);
}

bool ReadPng(const std::filesystem::path& path, Picture& image, std::string& error) {
    int w = 0, h = 0, n = 0;
    std::string bytes;
    if (!ReadFile(path, FilePurpose::Image, bytes, error)) return false;
    // The final 4 asks for RGBA whatever the file holds; n receives the file's own channel count
    // and is not used.
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        error = path.string() + ": cannot read the picture (" + (why ? why : "unknown reason") + ")";
        return false;
    }
    // The caller's picture is touched from here on, so a failed read leaves it as it was.
    image.width = w;
    image.height = h;
    image.rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // The pixels have been copied, and stb's buffer belongs to us until it is freed.
    stbi_image_free(data);
    return true;
}

std::vector<ColorRegion> FindColorRegions(const Picture& image, const Color& color, int tolerance,
                                          int minPixels) {
    if (image.Empty()) return {};
    int count = 0;
    std::vector<int> label = Label(image, color, tolerance, count);
    std::vector<ColorRegion> regions(static_cast<size_t>(count));
    std::vector<Vec2> sums(static_cast<size_t>(count), Vec2(0));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            int id = label[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)];
            if (id < 0) continue;
            ColorRegion& r = regions[static_cast<size_t>(id)];
            // The first pixel sets the box; starting from the default zeros would pin its minimum
            // to the picture's corner.
            if (r.pixels == 0) {
                r.minX = r.maxX = x;
                r.minY = r.maxY = y;
            }
            ++r.pixels;
            r.minX = std::min(r.minX, x);
            r.maxX = std::max(r.maxX, x);
            r.minY = std::min(r.minY, y);
            r.maxY = std::max(r.maxY, y);
            sums[static_cast<size_t>(id)] += Vec2(static_cast<float>(x), static_cast<float>(y));
        }
    std::vector<ColorRegion> out;
    for (size_t i = 0; i < regions.size(); ++i) {
        if (regions[i].pixels < minPixels) continue;
        // The mean of the pixel coordinates: x values 2, 3 and 4 give 3. A label exists because a
        // pixel started it, so the count is not zero.
        regions[i].centroid = sums[i] / static_cast<float>(regions[i].pixels);
        out.push_back(regions[i]);
    }
    // Regions of equal size keep the order in which the scan found them.
    std::stable_sort(out.begin(), out.end(),
                     [](const ColorRegion& a, const ColorRegion& b) { return a.pixels > b.pixels; });
    return out;
}

int CountColorRegions(const Picture& image, const Color& color, int tolerance, int minPixels) {
    return static_cast<int>(FindColorRegions(image, color, tolerance, minPixels).size());
}

int CountColorPixels(const Picture& image, const Color& color, int tolerance) {
    const uint8_t want[3] = {ToByte(color.r), ToByte(color.g), ToByte(color.b)};
    int n = 0;
    // Adds 1 for a match and 0 otherwise, and skips an incomplete pixel at the buffer's end.
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) n += Matches(&image.rgba[i], want, tolerance);
    return n;
}

bool ColorConnects(const Picture& image, const Color& color, Vec2i a, Vec2i b, int tolerance) {
    if (image.Empty()) return false;
    auto inside = [&](Vec2i p) { return p.x >= 0 && p.y >= 0 && p.x < image.width && p.y < image.height; };
    if (!inside(a) || !inside(b)) return false;
    int count = 0;
    std::vector<int> label = Label(image, color, tolerance, count);
    auto at = [&](Vec2i p) {
        return label[static_cast<size_t>(p.y) * static_cast<size_t>(image.width) + static_cast<size_t>(p.x)];
    };
    // Two points off the colour both hold -1, so equality alone would call them connected.
    return at(a) >= 0 && at(a) == at(b);
}

}  // namespace engine
