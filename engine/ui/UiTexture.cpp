/*
 * Keeps the UI images in one process-wide map from id to pixels, version, name and optional
 * source. Create adds an entry, Find hands out its pixels and remakes them if they were let go,
 * and Edit raises the version so that the renderer uploads again. After an upload the renderer
 * calls LetPixelsGo, which empties only entries that have a source. The map has no lock, so calls
 * must not overlap across threads.
 */
#include "engine/ui/UiTexture.h"

#include <map>

#include "engine/log/Log.h"

namespace engine {

namespace {
struct Entry {
    UiImage image;  // its pixels empty once let go
    uint64_t version = 1;
    std::string name;
    UiImageSource source;
};
struct Registry {
    std::map<int, Entry> entries;
    int next = 1;  // ids are never reused, so a stale id can never show another image
};
// Built on first use, so images can be registered even while other static objects are being
// constructed.
Registry& Reg() {
    static Registry r;
    return r;
}
}  // namespace

int UiTextures::Create(UiImage image, const std::string& name, UiImageSource source) {
    if (!image.Valid()) {
        log::Error("UI texture \"" + name + "\": expected " + std::to_string(image.width) + "x" +
                   std::to_string(image.height) + " RGBA pixels, got " +
                   std::to_string(image.rgba.size()) + " bytes; not registered");
        return kWhite;
    }
    Registry& r = Reg();
    const int id = r.next++;
    r.entries[id] = Entry{std::move(image), 1, name, std::move(source)};
    return id;
}

// The pointer stays valid until the id is released, since std::map does not move its entries. The
// pixels behind it can still be emptied by LetPixelsGo.
const UiImage* UiTextures::Find(int id) {
    auto& e = Reg().entries;
    auto it = e.find(id);
    if (it == e.end()) return nullptr;
    Entry& entry = it->second;
    if (entry.image.rgba.empty() && entry.source) {
        UiImage again = entry.source();
        if (again.width != entry.image.width || again.height != entry.image.height || !again.Valid()) {
            log::Error("UI texture \"" + entry.name + "\": made again at " + std::to_string(again.width) + "x" +
                       std::to_string(again.height) + " instead of " + std::to_string(entry.image.width) + "x" +
                       std::to_string(entry.image.height) + "; drawn white");
            // Without a source the white pixels stay for good, so the error is logged once instead
            // of at each lookup.
            entry.source = nullptr;
            entry.image.rgba.assign(static_cast<size_t>(entry.image.width) * entry.image.height * 4, 255);
        } else {
            entry.image.rgba = std::move(again.rgba);
        }
    }
    return &entry.image;
}

bool UiTextures::Size(int id, int& width, int& height) {
    auto& e = Reg().entries;
    auto it = e.find(id);
    if (it == e.end()) return false;
    width = it->second.image.width;
    height = it->second.image.height;
    return true;
}

void UiTextures::LetPixelsGo(int id) {
    auto& e = Reg().entries;
    auto it = e.find(id);
    if (it == e.end() || !it->second.source) return;
    // Swapping with a temporary frees the memory; clear() would keep the capacity. Width and
    // height stay, for Size and for the check in Find.
    std::vector<uint8_t>().swap(it->second.image.rgba);
}

bool UiTextures::HoldsPixels(int id) {
    auto& e = Reg().entries;
    auto it = e.find(id);
    return it != e.end() && !it->second.image.rgba.empty();
}

uint64_t UiTextures::HeldBytes() {
    uint64_t bytes = 0;
    for (const auto& [id, e] : Reg().entries) bytes += e.image.rgba.size();
    return bytes;
}

// The version rises at this call, not when pixels are written, so call Edit again for changes made
// after the image has been drawn.
UiImage* UiTextures::Edit(int id) {
    // The pixels as they are now, which the caller then changes: no source makes those.
    UiImage* image = const_cast<UiImage*>(Find(id));
    if (!image) return nullptr;
    Entry& entry = Reg().entries[id];
    entry.source = nullptr;
    ++entry.version;
    return image;
}

uint64_t UiTextures::Version(int id) {
    auto& e = Reg().entries;
    auto it = e.find(id);
    // Zero is below every registered version, so it never matches an uploaded texture.
    return it == e.end() ? 0 : it->second.version;
}

const std::string& UiTextures::Name(int id) {
    static const std::string none;
    auto& e = Reg().entries;
    auto it = e.find(id);
    return it == e.end() ? none : it->second.name;
}

// Frees only the CPU side; the renderer deletes its GL texture in the next Draw that gets past its
// opening checks.
void UiTextures::Release(int id) { Reg().entries.erase(id); }

std::vector<int> UiTextures::Ids() {
    std::vector<int> ids;
    for (auto& [id, e] : Reg().entries) ids.push_back(id);
    return ids;
}

}  // namespace engine
