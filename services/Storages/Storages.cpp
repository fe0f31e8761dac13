/*
 * Does the file work behind the class's templates: objects are kept by type in memory and by name
 * on disk. A failed read puts the name in a set, and the next save of that name finds it there and
 * moves the old file aside before writing. Both tables are function-local statics, built at first
 * use.
 */
#include "services/Storages/Storages.h"

#include "engine/io/File.h"
#include "platform/data/DataFolder.h"
#include "presentation/Debug.h"

namespace Tarvo::Storages {

namespace fs = std::filesystem;

namespace {
// Built by appending: GCC 12 misreads "\"" + text as an overlapping copy.
std::string Quoted(const std::string& text) {
    std::string out(1, '"');
    out += text;
    out += '"';
    return out;
}
}  // namespace

std::map<std::type_index, std::unique_ptr<Storage>>& Storages::_data() {
    static std::map<std::type_index, std::unique_ptr<Storage>> data;
    return data;
}

std::set<std::string>& Storages::_unreadable() {
    static std::set<std::string> names;
    return names;
}

fs::path Storages::FullPath(const std::string& name) {
    return platform::DataFolder() / (name + "." + DEFAULT_STORAGE_FILE_EXTENSION);
}

// The map owns the objects, so references handed out by Get dangle after this.
void Storages::Clear() {
    _data().clear();
    _unreadable().clear();
}

bool Storages::ReadStorage(Storage& storage) {
    const fs::path path = FullPath(storage.Name);
    std::error_code ec;
    const bool exists = fs::exists(path, ec);
    // When the check itself fails, ec is set and the error path below is taken, so a file that may
    // exist is not mistaken for a first run.
    if (!ec && !exists) return false;  // a first run: the defaults, silently

    std::string text, error;
    if (!ec && engine::ReadFile(path, engine::FilePurpose::Save, text, error) && storage.FromJson(text, error)) {
        _unreadable().erase(storage.Name);
        return true;
    }
    if (ec) error = Quoted(path.string()) + ": " + ec.message();
    _unreadable().insert(storage.Name);
    Debug::LogError("Storages: " + error + "; " + storage.Name +
                    " starts from its defaults, and the file will be moved aside to " +
                    Quoted(path.filename().string() + ".bad") + " before it is next written");
    return false;
}

bool Storages::SaveStorage(const Storage& storage) {
    const fs::path path = FullPath(storage.Name);
    // Tested before the move aside, so a refused save moves no file.
    if (!platform::SavesAllowed()) {
        // Another game holds the folder: writing would undo its progress, or it ours.
        static bool told = false;
        if (!told) Debug::LogWarning("Storages: the data folder is in use by another Tether; progress is not saved");
        told = true;
        return false;
    }
    std::string error;
    if (_unreadable().count(storage.Name)) {
        std::error_code ec;
        // A failed check counts as present, so the move is tried rather than risking a write over
        // the file.
        if (fs::exists(path, ec) || ec) {
            fs::path movedTo;
            if (!platform::MoveAside(path, movedTo, error)) {
                // Writing over it would lose whatever it still holds.
                Debug::LogError("Storages: " + error + "; " + storage.Name + " is not saved");
                return false;
            }
            Debug::LogWarning("Storages: the unreadable " + Quoted(path.string()) + " was moved aside to " +
                              Quoted(movedTo.string()));
        }
        // Reached once the old file is moved or gone; a failed move keeps the name, so the next
        // save tries again.
        _unreadable().erase(storage.Name);
    }
    if (!platform::WriteFileAtomic(path, storage.ToJson(), error)) {
        Debug::LogError("Storages: " + error);
        return false;
    }
    return true;
}

}  // namespace Tarvo::Storages
