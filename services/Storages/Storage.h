#pragma once
// A saved data object: one small JSON file in the data folder per storage class, named after the
// class. Each class turns its own content into JSON text and back.
#include <string>

namespace Tarvo::Storages {

class Storage {
public:
    virtual ~Storage() = default;

    // The class's simple name; the file is <data folder>/<Name>.json.
    std::string Name;

    // Replaces the content from `json`. False, with `error` saying what is wrong, when the text
    // cannot be taken; the content is then unchanged.
    virtual bool FromJson(const std::string& json, std::string& error) = 0;
    virtual std::string ToJson() const = 0;
};

}  // namespace Tarvo::Storages
