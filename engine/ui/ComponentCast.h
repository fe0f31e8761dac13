#pragma once
// The layout and drawing passes ask of every component of every control, every frame, whether
// it is a graphic or a layout group. A dynamic_cast per question is most of a frame's UI cost,
// so the answer is kept per concrete type (a type is a subclass or it is not, for good).
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace engine {

// `c` as a T (a subclass of Component), or null.
template <class T>
T* ComponentAs(Component* c) {
    struct Entry {
        const std::type_info* type;
        bool is;
    };
    static std::vector<Entry> known;  // main thread only, like the passes that ask
    const std::type_info* t = &typeid(*c);
    for (const Entry& e : known)
        if (e.type == t) return e.is ? static_cast<T*>(c) : nullptr;
    const bool is = dynamic_cast<T*>(c) != nullptr;
    known.push_back({t, is});
    return is ? static_cast<T*>(c) : nullptr;
}

// The component of exactly type T (a final class) on `o`, or null: a pointer comparison per
// component instead of a cast.
template <class T>
T* ExactComponent(const SceneObject& o) {
    static_assert(std::is_final_v<T>, "only a final class can be matched by its exact type");
    for (auto& c : o.Components()) {
        const Component& comp = *c;  // typeid of a plain reference: nothing is evaluated twice
        if (&typeid(comp) == &typeid(T) && !c->IsDestroying()) return static_cast<T*>(c.get());
    }
    return nullptr;
}

}  // namespace engine
