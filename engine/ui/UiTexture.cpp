#include "engine/ui/UiTexture.h"

#include <map>

#include "engine/log/Log.h"

namespace engine {

namespace {
struct Entry {
    UiImage image;
    uint64_t version = 1;
    std::string name;
};
struct Registry {
    std::map<int, Entry> entries;
    int next = 1;  // ids are never reused, so a stale id can never show another image
};
Registry& Reg() {
    static Registry r;
    return r;
}
}  // namespace

int UiTextures::Create(UiImage image, const std::string& name) {
    if (!image.Valid()) {
        log::Error("UI texture \"" + name + "\": expected " + std::to_string(image.width) + "x" +
                   std::to_string(image.height) + " RGBA pixels, got " +
                   std::to_string(image.rgba.size()) + " bytes; not registered");
        return kWhite;
    }
    Registry& r = Reg();
    const int id = r.next++;
    r.entries[id] = Entry{std::move(image), 1, name};
    return id;
}

const UiImage* UiTextures::Find(int id) {
    auto& e = Reg().entries;
    auto it = e.find(id);
    return it == e.end() ? nullptr : &it->second.image;
}

UiImage* UiTextures::Edit(int id) {
    auto& e = Reg().entries;
    auto it = e.find(id);
    if (it == e.end()) return nullptr;
    ++it->second.version;
    return &it->second.image;
}

uint64_t UiTextures::Version(int id) {
    auto& e = Reg().entries;
    auto it = e.find(id);
    return it == e.end() ? 0 : it->second.version;
}

const std::string& UiTextures::Name(int id) {
    static const std::string none;
    auto& e = Reg().entries;
    auto it = e.find(id);
    return it == e.end() ? none : it->second.name;
}

void UiTextures::Release(int id) { Reg().entries.erase(id); }

std::vector<int> UiTextures::Ids() {
    std::vector<int> ids;
    for (auto& [id, e] : Reg().entries) ids.push_back(id);
    return ids;
}

}  // namespace engine
