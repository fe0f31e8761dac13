#pragma once
// Materials: a shader and the property values it is drawn with, shared by every renderer that
// uses it. Renderers may carry a property block that replaces, for that renderer only, the
// properties it sets; the rest come from the shared material.
//
// Built-in shaders and their properties:
//   "Standard"  lit by the directional light with a soft rim:  _AlbedoColor, _EmissionColor,
//               _FresnelPower, _FresnelScale, _Glossiness, _MainTex, _LUT, _LUTValue
//               With a _LUT texture and a _LUTValue, the albedo and emission come from the
//               lookup instead: column _LUTValue of its top row and of the row below.
//   "Unlit"     flat colour:                                   _AlbedoColor, _MainTex
//   "Particles" camera-facing soft sprites, blended:           _AlbedoColor, _EmissionColor, _MainTex
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/resources/Color.h"

namespace engine {

class Texture;

// Property names are interned once; the ids are stable for the process.
int PropertyToId(std::string_view name);
const std::string& PropertyName(int id);

enum class RenderQueue { Opaque, Transparent };
enum class BlendMode { Opaque, Alpha, Additive };

// A set of property values (colours, floats, textures) keyed by property id.
class PropertySet {
public:
    PropertySet() = default;
    PropertySet(const PropertySet& other);
    PropertySet& operator=(const PropertySet& other);

    void SetColor(int id, const Color& c);
    void SetFloat(int id, float v);
    void SetTexture(int id, std::shared_ptr<Texture> t);
    void SetColor(std::string_view name, const Color& c) { SetColor(PropertyToId(name), c); }
    void SetFloat(std::string_view name, float v) { SetFloat(PropertyToId(name), v); }
    void SetTexture(std::string_view name, std::shared_ptr<Texture> t) { SetTexture(PropertyToId(name), std::move(t)); }

    // Null when the set has no such property (of that kind).
    const Color* FindColor(int id) const;
    const float* FindFloat(int id) const;
    const std::shared_ptr<Texture>* FindTexture(int id) const;

    bool HasColor(int id) const { return FindColor(id) != nullptr; }
    bool HasFloat(int id) const { return FindFloat(id) != nullptr; }
    bool HasTexture(int id) const { return FindTexture(id) != nullptr; }
    bool Has(int id) const { return HasColor(id) || HasFloat(id) || HasTexture(id); }

    bool Empty() const { return colors_.empty() && floats_.empty() && textures_.empty(); }
    void Clear();
    // Changes with every change of a value, never the same twice in a run: the renderer keeps
    // what it read until then.
    uint64_t Version() const { return version_; }
    // Copies every value of `other` over this set's.
    void Merge(const PropertySet& other);

    const std::vector<std::pair<int, Color>>& Colors() const { return colors_; }
    const std::vector<std::pair<int, float>>& Floats() const { return floats_; }
    const std::vector<std::pair<int, std::shared_ptr<Texture>>>& Textures() const { return textures_; }

private:
    std::vector<std::pair<int, Color>> colors_;
    std::vector<std::pair<int, float>> floats_;
    std::vector<std::pair<int, std::shared_ptr<Texture>>> textures_;
    uint64_t version_ = 0;
};

// Per-renderer overrides.
class MaterialPropertyBlock : public PropertySet {
public:
    Color GetColor(std::string_view name, Color fallback = Color::White()) const;
    float GetFloat(std::string_view name, float fallback = 0) const;
    bool IsEmpty() const { return Empty(); }
};

class Material {
public:
    static constexpr const char* kAlbedoColor = "_AlbedoColor";
    static constexpr const char* kEmissionColor = "_EmissionColor";
    static constexpr const char* kFresnelPower = "_FresnelPower";
    static constexpr const char* kFresnelScale = "_FresnelScale";
    static constexpr const char* kGlossiness = "_Glossiness";
    static constexpr const char* kMainTex = "_MainTex";
    // A lookup texture (256 wide, one column per entry value) and the entry this renderer reads:
    // recolouring every renderer that shares the lookup is one texture swap.
    static constexpr const char* kLUT = "_LUT";
    static constexpr const char* kLUTValue = "_LUTValue";

    // A material of a built-in shader with that shader's default values. An unknown shader name
    // falls back to "Standard" with a logged error.
    explicit Material(std::string shader = "Standard", std::string name = {});
    static std::shared_ptr<Material> Create(std::string shader = "Standard", std::string name = {});
    // A copy with its own identity (the shared one stays as it was).
    std::shared_ptr<Material> Clone() const;

    std::string name;
    RenderQueue renderQueue = RenderQueue::Opaque;
    BlendMode blend = BlendMode::Opaque;

    const std::string& Shader() const { return shader_; }
    // The built-in shader as a number: 0 Standard, 1 Unlit, 2 Particles.
    int ShaderIndex() const { return shaderIndex_; }
    // Whether the material's shader has the property, or a value was set for it.
    bool HasProperty(std::string_view property) const;
    bool HasProperty(int id) const;

    Color GetColor(std::string_view property) const;
    float GetFloat(std::string_view property) const;
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    void SetColor(std::string_view property, const Color& c) { values_.SetColor(property, c); }
    void SetFloat(std::string_view property, float v) { values_.SetFloat(property, v); }
    void SetTexture(std::string_view property, std::shared_ptr<Texture> t) { values_.SetTexture(property, std::move(t)); }
    const PropertySet& Values() const { return values_; }
    PropertySet& Values() { return values_; }

    // The shaders the renderer knows.
    static bool IsKnownShader(std::string_view shader);
    // The one every renderer without a material draws with: a soft light grey.
    static std::shared_ptr<Material> Default();

    // Named materials that content code registers ("Block Red") and data refers to.
    static void Register(const std::string& materialName, std::shared_ptr<Material> material);
    static std::shared_ptr<Material> Find(const std::string& materialName);
    static void ClearRegistry();

private:
    std::string shader_;
    int shaderIndex_ = 0;
    PropertySet values_;
};

using MaterialPtr = std::shared_ptr<Material>;

// Reads a material from JSON:
//   {"Shader": "Standard", "RenderQueue": "Opaque" | "Transparent",
//    "Blend": "Opaque" | "Alpha" | "Additive",
//    "Colors": {"_AlbedoColor": "#FF5A5AFF"}, "Floats": {"_FresnelPower": 3},
//    "Textures": {"_MainTex": "Textures/Dots.png"}}
// Texture paths are under the resource root. On a problem, false with `why` naming the member.
bool FromJson(const nlohmann::json& j, Material& m, std::string& why);
nlohmann::json ToJson(const Material& m);

// A material named in data: a registered material of that name, else the resource of that
// name ("Materials/BlockRed" reads Materials/BlockRed.json under the resource root).
class MaterialRef {
public:
    std::string name;

    MaterialRef() = default;
    explicit MaterialRef(std::string materialName) : name(std::move(materialName)) {}
    bool Empty() const { return name.empty(); }
    // Null when unset; when the name finds nothing, the default material, with an error
    // naming the material.
    std::shared_ptr<Material> Get() const;
    bool operator==(const MaterialRef&) const = default;
};

bool FromJson(const nlohmann::json& j, MaterialRef& r, std::string& why);
nlohmann::json ToJson(const MaterialRef& r);

}  // namespace engine
