#include "engine/render/Light.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
std::vector<Light*>& Lights() {
    // Never destroyed: lights of a world torn down at exit still leave the list.
    static auto* lights = new std::vector<Light*>();
    return *lights;
}
RenderSettings& Settings() {
    static RenderSettings s;
    return s;
}
}  // namespace

Light* Light::Main() { return Lights().empty() ? nullptr : Lights().back(); }

void Light::OnEnable() { Lights().push_back(this); }

void Light::OnDisable() {
    auto& l = Lights();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

RenderSettings& RenderSettings::Get() { return Settings(); }
void RenderSettings::Reset() { Settings() = RenderSettings{}; }

}  // namespace engine
