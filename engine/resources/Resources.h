#pragma once
// Assets loaded by name: `name` is a path under the resource root without the ".json"
// ("GameConfig", "Tarvo/Localisation/English"). Records are read with engine/resources/Json.h.
//
// This folder: Resources (assets by name), Json (records read member by member, errors naming the
// file and the member), TemplateRef (a template named in a record), and the value types records
// hold: Color, Gradient, Curve.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>

#include "engine/io/File.h"
#include "engine/log/Log.h"
#include "engine/resources/Json.h"

namespace engine {

// The folder assets are loaded from; content/resources of the source tree unless set. Setting it
// empties the Resources cache.
void SetResourceRoot(std::filesystem::path root);
std::filesystem::path ResourceRoot();

// Reads a whole file through the bounded reader (engine/io/File.h) with the cap of `purpose`.
// On failure `out` is unchanged and `error` names the path and the cause.
inline bool ReadTextFile(const std::filesystem::path& path, std::string& out, std::string& error,
                         FilePurpose purpose = FilePurpose::Record) {
    return ReadFile(path, purpose, out, error);
}

// The file of a resource name: ResourceRoot()/name.json. False, with an error, for names that
// are empty, absolute or climb out of the root ("..").
bool ResourcePath(const std::string& name, std::filesystem::path& path, std::string& error);

// Loads ResourceRoot()/name.json into `out`. On failure `out` is unchanged and `error` says why:
// the path of a missing file, or the file, member and expected type of bad data.
template <class R>
bool LoadResource(const std::string& name, R& out, std::string& error) {
    std::filesystem::path path;
    if (!ResourcePath(name, path, error)) return false;
    std::string text;
    if (!ReadTextFile(path, text, error)) return false;
    return ParseRecord(text, out, name + ".json", error);
}

// Loaded assets shared by everyone who asks, one per (type, name). Main thread only.
class Resources {
public:
    // The cached asset, loading it on first use; null (with the error logged) when it cannot be
    // loaded. Failures are not cached, so a fixed file is picked up on the next call.
    template <class R>
    static std::shared_ptr<R> Load(const std::string& name) {
        auto key = std::make_pair(std::type_index(typeid(R)), name);
        auto& cache = Cache();
        if (auto it = cache.find(key); it != cache.end()) return std::static_pointer_cast<R>(it->second);
        auto asset = std::make_shared<R>();
        std::string error;
        if (!LoadResource(name, *asset, error)) {
            log::Error(error);
            return nullptr;
        }
        cache.emplace(std::move(key), asset);
        return asset;
    }

    // Forgets every cached asset (holders keep theirs).
    static void Clear() { Cache().clear(); }
    static size_t CachedCount() { return Cache().size(); }

private:
    using Key = std::pair<std::type_index, std::string>;
    static std::map<Key, std::shared_ptr<void>>& Cache();
};

}  // namespace engine
