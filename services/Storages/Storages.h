#pragma once
// The saved data: each storage class is loaded from its file at its first Get, kept in memory for
// the rest of the run, and written back by Save.
//
// A missing file gives the class's defaults. A file that cannot be read or taken is treated the
// same way, with an error in the log; it is moved aside (to "<file>.bad") before the next write,
// so that nothing the player had is overwritten unseen. Writes are atomic: a crash in the middle
// of a save leaves the old file or the new one.
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <typeindex>

#include "engine/core/TypeName.h"
#include "services/Storages/Storage.h"

namespace Tarvo::Storages {

class Storages {
public:
    Storages() = delete;

    static constexpr const char* DEFAULT_STORAGE_FILE_EXTENSION = "json";

    // The storage of class T: loaded at the first request, the same object afterwards.
    template <class T>
    static T& Get() {
        static_assert(std::is_base_of_v<Storage, T>, "Storages keeps storages only");
        auto& data = _data();
        auto it = data.find(std::type_index(typeid(T)));
        if (it == data.end()) it = data.emplace(std::type_index(typeid(T)), LoadStorage<T>()).first;
        return static_cast<T&>(*it->second);
    }

    // Writes T's storage to its file. One never requested is read from its file (or made from
    // its defaults) and written back, without being kept.
    template <class T>
    static bool Save() {
        auto& data = _data();
        auto it = data.find(std::type_index(typeid(T)));
        if (it != data.end()) return SaveStorage(*it->second);
        std::unique_ptr<Storage> loaded = LoadStorage<T>();
        return SaveStorage(*loaded);
    }

    // Writes the storage to the file named after its own name. False (and an error in the log)
    // when it could not be written; the file then holds what it held before.
    static bool SaveStorage(const Storage& storage);

    // The storage of class T read from its file, or made from its defaults.
    template <class T>
    static std::unique_ptr<Storage> LoadStorage() {
        std::unique_ptr<T> storage = std::make_unique<T>();
        storage->Name = engine::SimpleTypeName<T>();
        if (!ReadStorage(*storage)) return CreateStorage<T>();
        return storage;
    }

    // A new storage of class T with its constructor defaults; nothing is written.
    template <class T>
    static std::unique_ptr<T> CreateStorage() {
        auto storage = std::make_unique<T>();
        storage->Name = engine::SimpleTypeName<T>();
        return storage;
    }

    template <class T>
    static std::filesystem::path FullPath() {
        return FullPath(engine::SimpleTypeName<T>());
    }
    // <data folder>/<name>.json
    static std::filesystem::path FullPath(const std::string& name);

    // Forgets every storage, as at the start of a process (tests, and tools that switch folders).
    static void Clear();

private:
    static std::map<std::type_index, std::unique_ptr<Storage>>& _data();
    // Names whose file was found unreadable: moved aside before their next write.
    static std::set<std::string>& _unreadable();

    // Fills `storage` from its file. False when there is no usable file (missing, or unreadable
    // and reported), and `storage` is then to be replaced by a fresh one.
    static bool ReadStorage(Storage& storage);
};

}  // namespace Tarvo::Storages
