#pragma once
// The localisation data as it is stored among the resources (JSON files whose member names are
// the fields below):
//   Tarvo/Localisation/Data/<language name>.json   {"LocalisationData": [{"Id": …, "Content": …}]}
//   Tarvo/Localisation/Localisation Fonts.json     {"DefaultAsset": font, "Overrides": [{"Language", "Asset"}]}
//   Tarvo/Localisation/Localisation Ids.json       {"Ids": [id, …]}, the master list of ids
// A font is named as a text label names it: a fontconfig pattern ("Noto Sans CJK JP:bold") or a
// font file; "" is no font.
#include <optional>
#include <string>
#include <vector>

#include "lib/Localisation/LanguageType.h"

namespace Tarvo::Localisation {

struct LocalisationData {
    std::string Id;
    std::string Content;

    template <class V>
    void Visit(V& v) {
        v("Id", Id);
        v("Content", Content);
    }
};

// The texts of one language.
struct DataAsset {
    std::vector<Tarvo::Localisation::LocalisationData> LocalisationData;

    // The content of the first entry whose id is exactly `id`; nothing when none is.
    std::optional<std::string> GetContentById(const std::string& id) const;

    template <class V>
    void Visit(V& v) {
        v("LocalisationData", LocalisationData);
    }
};

struct FontOverride {
    LanguageType Language = LanguageType::English;
    std::string Asset;

    template <class V>
    void Visit(V& v) {
        v("Language", Language);
        v("Asset", Asset);
    }
};

struct FontsAsset {
    std::string DefaultAsset;
    std::vector<FontOverride> Overrides;

    template <class V>
    void Visit(V& v) {
        v("DefaultAsset", DefaultAsset);
        v("Overrides", Overrides);
    }
};

struct IdsAsset {
    std::vector<std::string> Ids;

    std::vector<std::string> GetIds() const { return Ids; }
    // The index of the first entry equal to `id`, or -1.
    int GetIndexById(const std::string& id) const;

    template <class V>
    void Visit(V& v) {
        v("Ids", Ids);
    }
};

enum class LoadResult { Loaded, Missing, Broken };

// Reads the texts of the resource `name` ("Tarvo/Localisation/Data/German"). A missing file is
// Missing with no error; a broken one is Broken, with `error` naming the file and the entry
// (its index and id) where it broke. Entries repeating an earlier id are kept (the first one
// wins) and named in `warning`.
LoadResult LoadDataAsset(const std::string& name, DataAsset& out, std::string& error, std::string& warning);

}  // namespace Tarvo::Localisation
