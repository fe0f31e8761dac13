/*
 * Interns property names as integer ids, stores colours, floats and textures under those ids, and
 * builds materials as such a set of values on top of one of three built-in shaders. A change to a
 * set stamps it with a fresh number from one shared counter, so a renderer can compare numbers to
 * see whether what it read is stale. A name in data becomes a material in MaterialRef::Get, which
 * asks the registry first, then the resources, and ends at the default material. The name table,
 * the registry, the counter and the default material are process-wide.
 */
#include "engine/render/Material.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "engine/log/Log.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {
// Both directions of the mapping. An id is the index of its name in `names`, so entries may be
// appended but not removed or reordered: ids already stored in materials would then mean other
// names.
struct PropertyTable {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};
PropertyTable& Properties() {
    static PropertyTable t;
    return t;
}

// The result points into the vector, so it is good until the list next grows or is cleared.
template <class V>
V* FindIn(std::vector<std::pair<int, V>>& list, int id) {
    for (auto& p : list)
        if (p.first == id) return &p.second;
    return nullptr;
}
template <class V>
const V* FindIn(const std::vector<std::pair<int, V>>& list, int id) {
    for (auto& p : list)
        if (p.first == id) return &p.second;
    return nullptr;
}
// Replacing in place keeps an id at most once per list, which is why FindIn may stop at its first
// match.
template <class V>
void SetIn(std::vector<std::pair<int, V>>& list, int id, V v) {
    if (V* at = FindIn(list, id)) *at = std::move(v);
    else list.emplace_back(id, std::move(v));
}

struct ShaderInfo {
    const char* name;
    std::vector<std::pair<const char*, Color>> colors;
    std::vector<std::pair<const char*, float>> floats;
    // Names alone, since textures have no default value: a new material starts without them, and
    // HasProperty consults this list instead.
    std::vector<const char*> textures;
};

// The position in this table is the number ShaderIndex() returns, so new shaders go at the end.
// "Standard" must stay in it: the Material constructor falls back to that entry without a null
// check.
const std::vector<ShaderInfo>& Shaders() {
    static const std::vector<ShaderInfo> shaders = {
        {"Standard",
         {{Material::kAlbedoColor, Color::White()}, {Material::kEmissionColor, Color::Black()}},
         {{Material::kFresnelPower, 3.0f}, {Material::kFresnelScale, 0.35f}, {Material::kGlossiness, 0.5f}},
         {Material::kMainTex}},
        {"Unlit", {{Material::kAlbedoColor, Color::White()}}, {}, {Material::kMainTex}},
        {"Particles",
         {{Material::kAlbedoColor, Color::White()}, {Material::kEmissionColor, Color::Black()}},
         {},
         {Material::kMainTex}},
    };
    return shaders;
}

// The match is exact, case included: "standard" finds nothing.
const ShaderInfo* FindShader(std::string_view name) {
    for (const ShaderInfo& s : Shaders())
        if (name == s.name) return &s;
    return nullptr;
}

std::map<std::string, std::shared_ptr<Material>>& Registry() {
    static std::map<std::string, std::shared_ptr<Material>> r;
    return r;
}
}  // namespace

// Asking for an unknown name adds it, so even a getter or HasProperty can grow the table.
int PropertyToId(std::string_view name) {
    PropertyTable& t = Properties();
    auto it = t.ids.find(std::string(name));
    if (it != t.ids.end()) return it->second;
    // Taken before the append, so it is the index the name is about to occupy: with two names
    // stored, the third gets id 2.
    int id = static_cast<int>(t.names.size());
    t.names.emplace_back(name);
    t.ids.emplace(std::string(name), id);
    return id;
}

// An id that was not handed out gives an empty string. The reference points into a vector that may
// reallocate, so copy the name if PropertyToId can run while it is in use.
const std::string& PropertyName(int id) {
    static const std::string none;
    PropertyTable& t = Properties();
    if (id < 0 || static_cast<size_t>(id) >= t.names.size()) return none;
    return t.names[static_cast<size_t>(id)];
}

namespace {
// One counter for all sets, so two sets with different contents cannot reach the same number by
// being changed equally often. It starts at 1, leaving 0 to default-constructed sets that nobody
// has changed.
uint64_t NextVersion() {
    static uint64_t next = 0;
    return ++next;
}
}  // namespace

// The copy takes a version of its own, since the two sets can change separately from here on.
// Declaring this constructor also means there is no implicit move: moving a set copies it.
PropertySet::PropertySet(const PropertySet& o)
    : colors_(o.colors_), floats_(o.floats_), textures_(o.textures_), version_(NextVersion()) {}

PropertySet& PropertySet::operator=(const PropertySet& o) {
    colors_ = o.colors_;
    floats_ = o.floats_;
    textures_ = o.textures_;
    // Not o's version: the number has to differ from the one a renderer last saw here.
    version_ = NextVersion();
    return *this;
}

// The setters do not compare with the old value, so setting an equal colour still makes the set
// look changed.
void PropertySet::SetColor(int id, const Color& c) {
    SetIn(colors_, id, c);
    version_ = NextVersion();
}
void PropertySet::SetFloat(int id, float v) {
    SetIn(floats_, id, v);
    version_ = NextVersion();
}
void PropertySet::SetTexture(int id, std::shared_ptr<Texture> t) {
    SetIn(textures_, id, std::move(t));
    version_ = NextVersion();
}
const Color* PropertySet::FindColor(int id) const { return FindIn(colors_, id); }
const float* PropertySet::FindFloat(int id) const { return FindIn(floats_, id); }
const std::shared_ptr<Texture>* PropertySet::FindTexture(int id) const { return FindIn(textures_, id); }

void PropertySet::Clear() {
    colors_.clear();
    floats_.clear();
    textures_.clear();
    version_ = NextVersion();
}

// Values that only this set has survive. Going through the setters draws one version per value, so
// merging an empty set leaves the version alone.
void PropertySet::Merge(const PropertySet& o) {
    for (auto& [id, c] : o.colors_) SetColor(id, c);
    for (auto& [id, f] : o.floats_) SetFloat(id, f);
    for (auto& [id, t] : o.textures_) SetTexture(id, t);
}

// The kinds live in separate lists, so a float stored under this name does not count and the
// fallback is returned.
Color MaterialPropertyBlock::GetColor(std::string_view name, Color fallback) const {
    const Color* c = FindColor(PropertyToId(name));
    return c ? *c : fallback;
}

float MaterialPropertyBlock::GetFloat(std::string_view name, float fallback) const {
    const float* f = FindFloat(PropertyToId(name));
    return f ? *f : fallback;
}

// Writes the shader's defaults into the values, so the getters find them without looking at the
// shader table.
Material::Material(std::string shader, std::string materialName) : name(std::move(materialName)) {
    const ShaderInfo* info = FindShader(shader);
    if (!info) {
        log::Error("Material \"" + name + "\": unknown shader \"" + shader +
                   "\" (expected Standard, Unlit or Particles); using Standard");
        info = FindShader("Standard");
    }
    shader_ = info->name;
    // `info` points into the table's own storage, so the difference is the entry's index: 2 for
    // Particles.
    shaderIndex_ = static_cast<int>(info - Shaders().data());
    for (auto& [p, c] : info->colors) values_.SetColor(p, c);
    for (auto& [p, f] : info->floats) values_.SetFloat(p, f);
    // Queue and blend change together, because a blended material belongs in the transparent
    // queue. Both are public and can be set again afterwards.
    if (shader_ == "Particles") {
        renderQueue = RenderQueue::Transparent;
        blend = BlendMode::Alpha;
    }
}

std::shared_ptr<Material> Material::Create(std::string shader, std::string materialName) {
    return std::make_shared<Material>(std::move(shader), std::move(materialName));
}

// Member-wise copy: the name comes along, textures are shared with the original, and the clone is
// not registered.
std::shared_ptr<Material> Material::Clone() const { return std::make_shared<Material>(*this); }

// Colours and floats are found among the values because the constructor set their defaults;
// texture slots need the shader's list. A fresh Standard material therefore has _MainTex here
// while GetTexture returns null for it.
bool Material::HasProperty(int id) const {
    if (values_.Has(id)) return true;
    const ShaderInfo* info = FindShader(shader_);
    if (!info) return false;
    const std::string& n = PropertyName(id);
    for (const char* t : info->textures)
        if (n == t) return true;
    return false;
}

bool Material::HasProperty(std::string_view property) const { return HasProperty(PropertyToId(property)); }

// A missing colour reads as black, a missing float as 0 and a missing texture as null, without an
// error; HasProperty tells whether the property is there.
Color Material::GetColor(std::string_view property) const {
    const Color* c = values_.FindColor(PropertyToId(property));
    return c ? *c : Color::Black();
}

float Material::GetFloat(std::string_view property) const {
    const float* f = values_.FindFloat(PropertyToId(property));
    return f ? *f : 0.0f;
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
    const auto* t = values_.FindTexture(PropertyToId(property));
    return t ? *t : nullptr;
}

bool Material::IsKnownShader(std::string_view shader) { return FindShader(shader) != nullptr; }

// One shared, mutable instance: changing it changes everything drawn with it, so Clone() it first.
std::shared_ptr<Material> Material::Default() {
    static std::shared_ptr<Material> m = [] {
        auto d = Create("Standard", "Default");
        d->SetColor(kAlbedoColor, {0.86f, 0.87f, 0.9f, 1});
        return d;
    }();
    return m;
}

// Null removes the name. Registering a name again replaces the entry, while holders of the old
// pointer keep the old material.
void Material::Register(const std::string& materialName, std::shared_ptr<Material> material) {
    if (!material) {
        Registry().erase(materialName);
        return;
    }
    // Has to precede the move below, which empties `material`. An existing name is kept, so the
    // key and the material's own name may differ.
    if (material->name.empty()) material->name = materialName;
    Registry()[materialName] = std::move(material);
}

std::shared_ptr<Material> Material::Find(const std::string& materialName) {
    auto it = Registry().find(materialName);
    return it == Registry().end() ? nullptr : it->second;
}

void Material::ClearRegistry() { Registry().clear(); }

namespace {
// The type test comes first because get<std::string>() throws on a value that is not a string.
bool ReadColorText(const nlohmann::json& v, Color& out) {
    return v.is_string() && Color::FromHex(v.get<std::string>(), out);
}
}  // namespace

// Reads into a separate material and assigns it at the end, so a failure leaves `m` untouched.
// Nothing is merged: properties missing from the JSON go back to the shader's defaults. Property
// names are not checked against the shader.
bool FromJson(const nlohmann::json& j, Material& m, std::string& why) {
    if (!j.is_object()) {
        why = "expected a material object";
        return false;
    }
    std::string shader = "Standard";
    if (auto it = j.find("Shader"); it != j.end()) {
        if (!it->is_string() || !Material::IsKnownShader(it->get<std::string>())) {
            why = "member \"Shader\": expected \"Standard\", \"Unlit\" or \"Particles\"";
            return false;
        }
        shader = it->get<std::string>();
    }
    Material read(shader, m.name);
    if (auto it = j.find("RenderQueue"); it != j.end()) {
        // Comparing a JSON value of another type with text is simply false, so a number lands in
        // the error branch.
        if (*it == "Opaque") read.renderQueue = RenderQueue::Opaque;
        else if (*it == "Transparent") read.renderQueue = RenderQueue::Transparent;
        else {
            why = "member \"RenderQueue\": expected \"Opaque\" or \"Transparent\"";
            return false;
        }
    }
    if (auto it = j.find("Blend"); it != j.end()) {
        if (*it == "Opaque") read.blend = BlendMode::Opaque;
        else if (*it == "Alpha") read.blend = BlendMode::Alpha;
        else if (*it == "Additive") read.blend = BlendMode::Additive;
        else {
            why = "member \"Blend\": expected \"Opaque\", \"Alpha\" or \"Additive\"";
            return false;
        }
        // Runs after the queue is read, so blending wins: "RenderQueue": "Opaque" with "Blend":
        // "Alpha" ends up Transparent.
        if (read.blend != BlendMode::Opaque) read.renderQueue = RenderQueue::Transparent;
    }
    if (auto it = j.find("Colors"); it != j.end()) {
        if (!it->is_object()) {
            why = "member \"Colors\": expected an object of colours";
            return false;
        }
        for (auto& [key, v] : it->items()) {
            Color c;
            if (!ReadColorText(v, c)) {
                why = "member \"Colors." + key + "\": expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"";
                return false;
            }
            read.SetColor(key, c);
        }
    }
    if (auto it = j.find("Floats"); it != j.end()) {
        if (!it->is_object()) {
            why = "member \"Floats\": expected an object of numbers";
            return false;
        }
        for (auto& [key, v] : it->items()) {
            if (!v.is_number() || !std::isfinite(v.get<double>())) {
                why = "member \"Floats." + key + "\": expected a finite number";
                return false;
            }
            read.SetFloat(key, v.get<float>());
        }
    }
    if (auto it = j.find("Textures"); it != j.end()) {
        if (!it->is_object()) {
            why = "member \"Textures\": expected an object of picture paths";
            return false;
        }
        for (auto& [key, v] : it->items()) {
            if (!v.is_string()) {
                why = "member \"Textures." + key + "\": expected a picture path under the resource root";
                return false;
            }
            std::string error;
            // Pictures load during the read, so one that fails rejects the whole material, with
            // the loader's message in `why`.
            auto tex = Texture2D::Load(ResourceRoot() / v.get<std::string>(), error);
            if (!tex) {
                why = "member \"Textures." + key + "\": " + error;
                return false;
            }
            read.SetTexture(key, tex);
        }
    }
    const std::string keepName = m.name;
    // The assignment gives the values a new version, so renderers already using `m` notice the
    // change.
    m = read;
    m.name = keepName;
    return true;
}

nlohmann::json ToJson(const Material& m) {
    nlohmann::json j;
    j["Shader"] = m.Shader();
    j["RenderQueue"] = m.renderQueue == RenderQueue::Opaque ? "Opaque" : "Transparent";
    j["Blend"] = m.blend == BlendMode::Opaque ? "Opaque" : m.blend == BlendMode::Alpha ? "Alpha" : "Additive";
    nlohmann::json colors = nlohmann::json::object(), floats = nlohmann::json::object();
    // Written by name, because ids depend on the order in which names were interned in this run.
    for (auto& [id, c] : m.Values().Colors()) colors[PropertyName(id)] = std::string(1, '#').append(ToHexRGBA(c));
    for (auto& [id, f] : m.Values().Floats()) floats[PropertyName(id)] = f;
    j["Colors"] = colors;
    j["Floats"] = floats;
    return j;
}

// Keeps no result, so a material registered later is picked up by the next call. A registered
// material hides a resource of the same name.
std::shared_ptr<Material> MaterialRef::Get() const {
    if (name.empty()) return nullptr;
    if (auto m = Material::Find(name)) return m;
    if (auto m = Resources::Load<Material>(name)) {
        // FromJson reads no name, so a loaded material may still lack one.
        if (m->name.empty()) m->name = name;
        return m;
    }
    // Resources has logged why; the object still draws, in the default grey.
    log::Error("Material \"" + name + "\" not found; drawing with the default material");
    return Material::Default();
}

// Checks the type alone; a name that matches nothing is accepted here and reported by Get().
bool FromJson(const nlohmann::json& j, MaterialRef& r, std::string& why) {
    if (!j.is_string()) {
        why = "expected the name of a material";
        return false;
    }
    r.name = j.get<std::string>();
    return true;
}

nlohmann::json ToJson(const MaterialRef& r) { return r.name; }

}  // namespace engine
