#pragma once
// Finds each configuration asset by its class's simple name ("GameConfig", "RemoteConfig") among
// the resources and keeps it for every later request, for the whole run.
//
// A class with no resource gives null (and an error in the log). A resource that cannot be read,
// or that its class's Check refuses, is reported with the file and the members at fault, and the
// class's defaults stand in for it, so the game carries on.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>

#include "core/Configs/Config.h"
#include "engine/core/TypeName.h"
#include "engine/resources/Resources.h"

namespace Tarvo::Configs {

class Configs {
public:
    Configs() = delete;

    // The one asset of class T, or null when there is none.
    template <class T>
    static T* Get() {
        static_assert(std::is_base_of_v<Config, T>, "Configs hands out configuration assets only");
        // Blocks ask for their configuration many times a frame; the map compares type names.
        static unsigned cachedGeneration = 0;
        static T* cached = nullptr;
        if (cachedGeneration == _generation && _generation != 0) return cached;
        auto& data = _data();
        auto it = data.find(std::type_index(typeid(T)));
        if (it == data.end()) it = data.emplace(std::type_index(typeid(T)), Load<T>()).first;
        cached = dynamic_cast<T*>(it->second.get());
        cachedGeneration = _generation;
        return cached;
    }

    // Forgets every asset, for tests and tools that switch the resource root. The game never
    // calls it: its assets live for the whole run.
    static void Clear() {
        _data().clear();
        if (++_generation == 0) _generation = 1;
    }

private:
    static std::map<std::type_index, std::unique_ptr<Config>>& _data();
    static inline unsigned _generation = 1;  // moves on at every Clear

    static void Report(const std::string& message);

    template <class T>
    static std::unique_ptr<Config> Load() {
        const std::string name = engine::SimpleTypeName<T>();
        std::filesystem::path path;
        std::string error;
        std::error_code ec;
        if (!engine::ResourcePath(name, path, error)) {
            Report("Configs: " + error);
            return nullptr;
        }
        if (!std::filesystem::exists(path, ec)) {
            Report("Configs: no configuration asset " + name + " (expected \"" + path.string() + "\")");
            return nullptr;
        }
        auto asset = std::make_unique<T>();
        if (!engine::LoadResource(name, *asset, error)) {
            Report(error + "; using the defaults of " + name);
            return std::make_unique<T>();
        }
        std::string why;
        if (!asset->Check(why)) {
            Report(name + ".json: " + why + "; the asset is refused and the defaults of " + name +
                   " are used");
            return std::make_unique<T>();
        }
        return asset;
    }
};

}  // namespace Tarvo::Configs
