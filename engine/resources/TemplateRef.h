#pragma once
// A template named in data (a configuration asset's "which object to copy"). It holds only the
// name and looks the template up when asked, so data can be read before templates exist.
#include <string>

#include "engine/core/SceneObject.h"

namespace engine {

class TemplateRef {
public:
    std::string name;

    TemplateRef() = default;
    explicit TemplateRef(std::string templateName) : name(std::move(templateName)) {}

    bool Empty() const { return name.empty(); }
    // The registered template, or null when unset or no template has that name.
    SceneObject* Get() const;
    template <class T>
    T* GetComponent() const {
        SceneObject* o = Get();
        return o ? o->GetComponent<T>() : nullptr;
    }

    bool operator==(const TemplateRef&) const = default;
};

}  // namespace engine
