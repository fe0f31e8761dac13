#include "engine/resources/Resources.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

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

bool ReadTextFile(const fs::path& path, std::string& out, std::string& error) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        error = "cannot read \"" + path.string() + "\": it is a folder";
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot open \"" + path.string() + "\": " + std::strerror(errno);
        return false;
    }
    std::string text;
    char buf[16384];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    const bool failed = std::ferror(f) != 0;
    const int err = errno;
    std::fclose(f);
    if (failed) {
        error = "cannot read \"" + path.string() + "\": " + std::strerror(err);
        return false;
    }
    out = std::move(text);
    return true;
}

bool ResourcePath(const std::string& name, fs::path& path, std::string& error) {
    if (name.empty()) {
        error = "resource name is empty";
        return false;
    }
    const fs::path rel(name);
    bool escapes = rel.has_root_path() || name.find('\0') != std::string::npos;
    for (const auto& part : rel) escapes = escapes || part == "..";
    if (escapes) {
        error = "resource name \"" + name + "\" must be a path inside the resource root without \"..\"";
        return false;
    }
    path = ResourceRoot() / fs::path(name + ".json");
    return true;
}

std::map<Resources::Key, std::shared_ptr<void>>& Resources::Cache() {
    static std::map<Key, std::shared_ptr<void>> cache;
    return cache;
}

}  // namespace engine
