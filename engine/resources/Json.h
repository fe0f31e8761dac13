#pragma once
// Records to and from JSON. A record lists its public fields, in declaration order, through
//
//     template <class V> void Visit(V& v) { v("Speed", Speed); v("Blocks", Blocks); }
//
// Reading fills a record that starts from whatever it holds (normally its constructor defaults):
// present members are read, absent ones keep their values, unknown ones are ignored. It is strict
// about types (a string is never taken for a number) and stops at the first problem with an error
// naming the source, the member path and what was expected, leaving the target untouched.
// Writing is compact, in declaration order.
//
// Member types: bool, integers (range-checked), float/double (finite), std::string,
// nlohmann::json (taken as is), Vec2/Vec3/Vec4/Quat ([x,y,z(,w)] or {"x":..}), Color, AnimationCurve,
// Gradient, TemplateRef, enums (as integers, unless they have the functions below), std::vector of
// any of these, nested records, and any type T with ADL functions
//     bool FromJson(const nlohmann::json&, T&, std::string& why);
//     nlohmann::json ToJson(const T&);
#include <nlohmann/json.hpp>

#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/resources/Color.h"
#include "engine/resources/Curve.h"
#include "engine/resources/Gradient.h"
#include "engine/resources/TemplateRef.h"

namespace engine {

// Where a read is inside a document, and the first thing that went wrong there.
class JsonReadContext {
public:
    explicit JsonReadContext(std::string source) : source_(std::move(source)) {}

    void PushMember(std::string_view name);
    void PushIndex(size_t index);
    void Pop();

    // Records the failure at the current path (the first one wins) and returns false.
    bool Fail(std::string_view why);
    bool Failed() const { return failed_; }
    // `source: member "A.B[2]": why`, or `source: why` at the top level.
    std::string Error() const;
    const std::string& Source() const { return source_; }

private:
    std::string source_;
    std::string path_;
    std::vector<size_t> marks_;
    std::string failedPath_;
    std::string why_;
    bool failed_ = false;
};

// Compact JSON text, written front to back.
class JsonWriter {
public:
    void Null();
    void Bool(bool v);
    void Int(int64_t v);
    void UInt(uint64_t v);
    // Shortest text that reads back to the same float / double; null when not finite.
    void Float(float v);
    void Double(double v);
    void String(std::string_view s);
    // A value made elsewhere (an extension type's ToJson).
    void Value(const nlohmann::json& j);
    void BeginObject();
    void Key(std::string_view name);
    void EndObject();
    void BeginArray();
    void EndArray();

    const std::string& Text() const { return out_; }
    std::string Take() { return std::move(out_); }

private:
    void Separate();
    std::string out_;
    bool needComma_ = false;
};

namespace json_detail {

// "a string", "an object", "null", …: the kind of a value, for error messages.
const char* KindOf(const nlohmann::json& j);
// The value itself, shortened when long, for error messages.
std::string Excerpt(const nlohmann::json& j);

bool ReadBool(const nlohmann::json& j, bool& out, JsonReadContext& ctx);
bool ReadSigned(const nlohmann::json& j, int64_t lo, int64_t hi, int64_t& out, JsonReadContext& ctx);
bool ReadUnsigned(const nlohmann::json& j, uint64_t hi, uint64_t& out, JsonReadContext& ctx);
bool ReadDouble(const nlohmann::json& j, double& out, JsonReadContext& ctx);
bool ReadFloat(const nlohmann::json& j, float& out, JsonReadContext& ctx);
bool ReadString(const nlohmann::json& j, std::string& out, JsonReadContext& ctx);
// n floats as [..] or {"x","y","z","w"} (absent object members keep their values).
bool ReadFloats(const nlohmann::json& j, float* v, int n, JsonReadContext& ctx);
bool ReadColor(const nlohmann::json& j, Color& out, JsonReadContext& ctx);
bool ReadCurve(const nlohmann::json& j, AnimationCurve& out, JsonReadContext& ctx);
bool ReadGradient(const nlohmann::json& j, Gradient& out, JsonReadContext& ctx);
bool ReadTemplateRef(const nlohmann::json& j, TemplateRef& out, JsonReadContext& ctx);
bool ExpectObject(const nlohmann::json& j, JsonReadContext& ctx);
bool ExpectArray(const nlohmann::json& j, JsonReadContext& ctx);

void WriteFloats(JsonWriter& w, const float* v, int n);
void WriteColor(JsonWriter& w, const Color& c);
void WriteCurve(JsonWriter& w, const AnimationCurve& c);
void WriteGradient(JsonWriter& w, const Gradient& g);
void WriteTemplateRef(JsonWriter& w, const TemplateRef& t);

// Parses `text`; on failure `error` names the source, the line, column and byte, and the cause.
bool Parse(std::string_view text, nlohmann::json& out, const std::string& source, std::string& error);

// Ordinary lookup stops here, so only the type's own (ADL) functions are found.
void FromJson() = delete;
void ToJson() = delete;

template <class T>
concept HasFromJson = requires(const nlohmann::json& j, T& t, std::string& why) {
    { FromJson(j, t, why) } -> std::convertible_to<bool>;
};
template <class T>
concept HasToJson = requires(const T& t) {
    { ToJson(t) } -> std::convertible_to<nlohmann::json>;
};

struct ProbeVisitor {
    template <class F>
    void operator()(const char*, F&) {}
};
template <class T>
concept IsRecord = requires(T& t, ProbeVisitor& v) { t.Visit(v); };

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};

template <class T>
inline constexpr bool IsGlmVec = std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4>;

template <class T>
inline constexpr bool kAlwaysFalse = false;

template <class T>
bool ReadValue(const nlohmann::json& j, T& out, JsonReadContext& ctx);
template <class T>
void WriteValue(JsonWriter& w, const T& v);

template <class T>
bool ReadInteger(const nlohmann::json& j, T& out, JsonReadContext& ctx) {
    if constexpr (std::is_signed_v<T>) {
        int64_t v = 0;
        if (!ReadSigned(j, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), v, ctx)) return false;
        out = static_cast<T>(v);
    } else {
        uint64_t v = 0;
        if (!ReadUnsigned(j, std::numeric_limits<T>::max(), v, ctx)) return false;
        out = static_cast<T>(v);
    }
    return true;
}

struct ReadVisitor {
    const nlohmann::json& j;
    JsonReadContext& ctx;
    bool ok = true;

    template <class F>
    void operator()(const char* name, F& field) {
        if (!ok) return;
        auto it = j.find(name);
        if (it == j.end()) return;
        ctx.PushMember(name);
        ok = ReadValue(*it, field, ctx);
        ctx.Pop();
    }
};

struct WriteVisitor {
    JsonWriter& w;

    template <class F>
    void operator()(const char* name, F& field) {
        w.Key(name);
        WriteValue(w, static_cast<const F&>(field));
    }
};

template <class T>
bool ReadValue(const nlohmann::json& j, T& out, JsonReadContext& ctx) {
    if constexpr (std::is_same_v<T, bool>) {
        return ReadBool(j, out, ctx);
    } else if constexpr (std::is_enum_v<T> && !HasFromJson<T>) {
        std::underlying_type_t<T> v{};
        if (!ReadInteger(j, v, ctx)) return false;
        out = static_cast<T>(v);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        return ReadInteger(j, out, ctx);
    } else if constexpr (std::is_same_v<T, float>) {
        return ReadFloat(j, out, ctx);
    } else if constexpr (std::is_same_v<T, double>) {
        return ReadDouble(j, out, ctx);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return ReadString(j, out, ctx);
    } else if constexpr (std::is_same_v<T, nlohmann::json>) {
        out = j;
        return true;
    } else if constexpr (IsGlmVec<T>) {
        float v[4] = {};
        for (int i = 0; i < T::length(); ++i) v[i] = out[i];
        if (!ReadFloats(j, v, T::length(), ctx)) return false;
        for (int i = 0; i < T::length(); ++i) out[i] = v[i];
        return true;
    } else if constexpr (std::is_same_v<T, Quat>) {
        float v[4] = {out.x, out.y, out.z, out.w};
        if (!ReadFloats(j, v, 4, ctx)) return false;
        out = Quat(v[3], v[0], v[1], v[2]);
        return true;
    } else if constexpr (std::is_same_v<T, Color>) {
        return ReadColor(j, out, ctx);
    } else if constexpr (std::is_same_v<T, AnimationCurve>) {
        return ReadCurve(j, out, ctx);
    } else if constexpr (std::is_same_v<T, Gradient>) {
        return ReadGradient(j, out, ctx);
    } else if constexpr (std::is_same_v<T, TemplateRef>) {
        return ReadTemplateRef(j, out, ctx);
    } else if constexpr (IsVector<T>::value) {
        using E = typename T::value_type;
        if (!ExpectArray(j, ctx)) return false;
        T result;
        result.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            // Elements start from their defaults, not from what the old array held.
            E e{};
            ctx.PushIndex(i);
            bool ok = ReadValue(j[i], e, ctx);
            ctx.Pop();
            if (!ok) return false;
            result.push_back(std::move(e));
        }
        out = std::move(result);
        return true;
    } else if constexpr (HasFromJson<T>) {
        std::string why;
        if (!FromJson(j, out, why)) return ctx.Fail(why.empty() ? std::string("invalid value") : why);
        return true;
    } else if constexpr (IsRecord<T>) {
        if (!ExpectObject(j, ctx)) return false;
        ReadVisitor v{j, ctx};
        out.Visit(v);
        return v.ok;
    } else {
        static_assert(kAlwaysFalse<T>, "this type cannot be read from JSON: give it Visit or FromJson/ToJson");
        return false;
    }
}

template <class T>
void WriteValue(JsonWriter& w, const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        w.Bool(v);
    } else if constexpr (std::is_enum_v<T> && !HasToJson<T>) {
        WriteValue(w, static_cast<std::underlying_type_t<T>>(v));
    } else if constexpr (std::is_integral_v<T>) {
        if constexpr (std::is_signed_v<T>) w.Int(v);
        else w.UInt(v);
    } else if constexpr (std::is_same_v<T, float>) {
        w.Float(v);
    } else if constexpr (std::is_same_v<T, double>) {
        w.Double(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        w.String(v);
    } else if constexpr (std::is_same_v<T, nlohmann::json>) {
        w.Value(v);
    } else if constexpr (IsGlmVec<T>) {
        float f[4] = {};
        for (int i = 0; i < T::length(); ++i) f[i] = v[i];
        WriteFloats(w, f, T::length());
    } else if constexpr (std::is_same_v<T, Quat>) {
        const float f[4] = {v.x, v.y, v.z, v.w};
        WriteFloats(w, f, 4);
    } else if constexpr (std::is_same_v<T, Color>) {
        WriteColor(w, v);
    } else if constexpr (std::is_same_v<T, AnimationCurve>) {
        WriteCurve(w, v);
    } else if constexpr (std::is_same_v<T, Gradient>) {
        WriteGradient(w, v);
    } else if constexpr (std::is_same_v<T, TemplateRef>) {
        WriteTemplateRef(w, v);
    } else if constexpr (IsVector<T>::value) {
        w.BeginArray();
        for (const auto& e : v) WriteValue(w, static_cast<const typename T::value_type&>(e));
        w.EndArray();
    } else if constexpr (HasToJson<T>) {
        w.Value(ToJson(v));
    } else if constexpr (IsRecord<T>) {
        w.BeginObject();
        WriteVisitor visitor{w};
        // Visit is written once for both directions; the write visitor only reads the fields.
        const_cast<T&>(v).Visit(visitor);
        w.EndObject();
    } else {
        static_assert(kAlwaysFalse<T>, "this type cannot be written as JSON: give it Visit or FromJson/ToJson");
    }
}

}  // namespace json_detail

// Fills `out` from a parsed document. On error `out` is unchanged and `error` reads like
// `GameConfig.json: member "BlocksData[2].Icon": expected a string, got a number`.
template <class R>
bool ReadRecord(const nlohmann::json& j, R& out, const std::string& source, std::string& error) {
    R copy = out;
    JsonReadContext ctx(source);
    if (!json_detail::ReadValue(j, copy, ctx)) {
        error = ctx.Error();
        return false;
    }
    out = std::move(copy);
    return true;
}

// Parses and fills `out`; malformed text is an error naming the source and where parsing failed.
template <class R>
bool ParseRecord(std::string_view text, R& out, const std::string& source, std::string& error) {
    nlohmann::json j;
    if (!json_detail::Parse(text, j, source, error)) return false;
    return ReadRecord(j, out, source, error);
}

// Compact JSON, members in declaration order.
template <class R>
std::string WriteRecord(const R& r) {
    JsonWriter w;
    json_detail::WriteValue(w, r);
    return w.Take();
}

}  // namespace engine
