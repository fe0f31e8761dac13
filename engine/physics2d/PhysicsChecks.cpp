/*
 * Writes numbers and vectors as short text and logs refusals as errors against the object
 * concerned, naming the component and the object.
 */
#include "engine/physics2d/PhysicsChecks.h"

#include <cstdio>

#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"

namespace engine::physics {

std::string Describe(float v) {
    // %g keeps six significant digits, so even -1.17549e-38 takes 12 characters; NaN and infinity
    // print as words.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}
std::string Describe(const Vec2& v) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "(%g, %g)", static_cast<double>(v.x), static_cast<double>(v.y));
    return buf;
}
std::string Describe(const Vec3& v) {
    char buf[120];
    std::snprintf(buf, sizeof buf, "(%g, %g, %g)", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    return buf;
}

void Refuse(const SceneObject* object, std::string_view component, std::string_view message) {
    std::string text;
    text.reserve(component.size() + message.size() + 64);
    text.append(component).append(" on '");
    // A null object is allowed and gets a placeholder name.
    text.append(object ? std::string_view(object->Name()) : std::string_view("(no object)"));
    text.append("': ").append(message);
    log::Error(text, object);
}

}  // namespace engine::physics
