/*
 * Finds texts and ids by searching from the front, and reads one language's JSON file into a
 * DataAsset. LoadDataAsset checks from the outside in (path, file, syntax, list, then each entry)
 * and stops at the first break. Entries gather in a local asset that is moved to `out` at the very
 * end, so `out` keeps its old contents unless the result is Loaded.
 */
#include "lib/Localisation/LocalisationAssets.h"

#include <filesystem>
#include <set>

#include "engine/resources/Json.h"
#include "engine/resources/Resources.h"

namespace Tarvo::Localisation {

// An entry with empty Content gives an empty string, which callers can tell from nullopt.
std::optional<std::string> DataAsset::GetContentById(const std::string& id) const {
    for (const auto& entry : LocalisationData)
        if (entry.Id == id) return entry.Content;
    return std::nullopt;
}

int IdsAsset::GetIndexById(const std::string& id) const {
    for (size_t i = 0; i < Ids.size(); ++i)
        if (Ids[i] == id) return static_cast<int>(i);
    return -1;
}

LoadResult LoadDataAsset(const std::string& name, DataAsset& out, std::string& error, std::string& warning) {
    std::filesystem::path path;
    if (!engine::ResourcePath(name, path, error)) return LoadResult::Broken;
    std::error_code ec;
    // With an error_code, exists returns false instead of throwing, so a path that cannot be
    // examined also counts as Missing.
    if (!std::filesystem::exists(path, ec)) return LoadResult::Missing;
    std::string text;
    if (!engine::ReadFile(path, engine::FilePurpose::Language, text, error)) return LoadResult::Broken;
    const std::string source = name + ".json";
    nlohmann::json doc;
    if (!engine::json_detail::Parse(text, doc, source, error)) return LoadResult::Broken;
    if (!doc.is_object()) {
        error = source + ": expected an object with a \"LocalisationData\" list";
        return LoadResult::Broken;
    }
    auto list = doc.find("LocalisationData");
    if (list == doc.end() || !list->is_array()) {
        error = source + ": member \"LocalisationData\": expected a list of texts";
        return LoadResult::Broken;
    }
    DataAsset asset;
    asset.LocalisationData.reserve(list->size());
    std::set<std::string> seen;
    for (size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& item = (*list)[i];
        // The entry is named by its id when it has a readable one: that is what a translator
        // searches for.
        std::string where = source + ": entry " + std::to_string(i);
        // Done before ReadRecord so that its errors can carry the id too: entry 3 with the id
        // "menu.play" is reported as entry 3 "menu.play".
        if (item.is_object())
            if (auto id = item.find("Id"); id != item.end() && id->is_string())
                where += " \"" + id->get<std::string>() + "\"";
        LocalisationData entry;
        if (!engine::ReadRecord(item, entry, where, error)) return LoadResult::Broken;
        if (entry.Id.empty()) {
            error = where + ": has no \"Id\"";
            return LoadResult::Broken;
        }
        // The set takes its own copy of the id, so moving the entry into the list below does not
        // disturb it. `warning` may already hold text if a later entry turns out Broken.
        if (!seen.insert(entry.Id).second)
            warning += (warning.empty() ? "" : "; ") + where + " repeats an id: the first entry is used";
        asset.LocalisationData.push_back(std::move(entry));
    }
    out = std::move(asset);
    return LoadResult::Loaded;
}

}  // namespace Tarvo::Localisation
