/*
 * Turns asset names into paths under one root folder and holds the cache that Resources::Load
 * fills; changing the root empties that cache, so assets from the old folder are not served again.
 */
#include "engine/resources/Resources.h"


#ifndef TETHER_CONTENT_DIR
#define TETHER_CONTENT_DIR "content"
#endif

namespace engine {

namespace fs = std::filesystem;

namespace {
fs::path& Root() {
    static fs::path root = fs::path(TETHER_CONTENT_DIR "/resources");
    return root;
}
}  // namespace

void SetResourceRoot(fs::path root) {
    Root() = std::move(root);
    Resources::Clear();
}

fs::path ResourceRoot() { return Root(); }

bool ResourcePath(const std::string& name, fs::path& path, std::string& error) {
    if (name.empty()) {
        error = "resource name is empty";
        return false;
    }
    const fs::path rel(name);
    // Parts are compared one by one, so "a/../b" is refused although it would stay inside the
    // root, while "a..b" is accepted.
    bool escapes = rel.has_root_path() || name.find('\0') != std::string::npos;
    for (const auto& part : rel) escapes = escapes || part == "..";
    if (escapes) {
        error = "resource name \"" + name + "\" must be a path inside the resource root without \"..\"";
        return false;
    }
    // The suffix is appended to the text, so a dot in the name survives: "a.b" gives a.b.json.
    path = ResourceRoot() / fs::path(name + ".json");
    return true;
}

std::map<Resources::Key, std::shared_ptr<void>>& Resources::Cache() {
    static std::map<Key, std::shared_ptr<void>> cache;
    return cache;
}

}  // namespace engine
