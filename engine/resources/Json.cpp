/*
 * Turns JSON text into a document, reads engine values out of it with strict type checks, and
 * writes them back as compact text. Each reader returns false through JsonReadContext::Fail, which
 * stores the first error with the member path built by the Push and Pop calls around nested
 * values. Composite readers fill a local copy and assign it to the target last, so a failure
 * halfway changes nothing. The writers append to one string in call order, with a single flag
 * deciding where commas go. Each writer emits a form that its matching reader accepts, so member
 * names and special words must change on both sides together.
 */
#include "engine/resources/Json.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>

#include "engine/io/JsonDepth.h"

namespace engine {

using nlohmann::json;

// ---- read context ----

void JsonReadContext::PushMember(std::string_view name) {
    // The mark is the path's length before the addition, so Pop can cut back to it without knowing
    // what was added. From "A", pushing member B and index 2 stores marks 1 and 3 and gives
    // "A.B[2]".
    marks_.push_back(path_.size());
    if (!path_.empty()) path_ += '.';
    path_ += name;
}

void JsonReadContext::PushIndex(size_t index) {
    marks_.push_back(path_.size());
    path_ += '[';
    path_ += std::to_string(index);
    path_ += ']';
}

void JsonReadContext::Pop() {
    if (marks_.empty()) return;
    path_.resize(marks_.back());
    marks_.pop_back();
}

bool JsonReadContext::Fail(std::string_view why) {
    if (!failed_) {
        failed_ = true;
        // The path is copied because callers pop their way out after a failure, and path_ is
        // shorter again by the time Error is called.
        failedPath_ = path_;
        why_ = why;
    }
    return false;
}

std::string JsonReadContext::Error() const {
    std::string out = source_.empty() ? std::string() : source_ + ": ";
    if (!failedPath_.empty()) out += "member \"" + failedPath_ + "\": ";
    out += why_;
    return out;
}

// ---- writer ----

namespace {
std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

template <class F>
void AppendShortest(std::string& out, F v) {
    // Without a precision to_chars writes the shortest text that reads back exactly, independent
    // of locale, and 64 bytes hold that for either type. The float type must be kept: 0.1f gives
    // "0.1", but widened to double it would give "0.10000000149011612".
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
}
}  // namespace

// Called before every value and key. The flag is clear at the start, after an opening bracket and
// after a key, so the first item gets no comma; for [1,2] the array start clears it, 1 sets it and
// 2 is preceded by a comma.
void JsonWriter::Separate() {
    if (needComma_) out_ += ',';
    needComma_ = true;
}

void JsonWriter::Null() {
    Separate();
    out_ += "null";
}

void JsonWriter::Bool(bool v) {
    Separate();
    out_ += v ? "true" : "false";
}

void JsonWriter::Int(int64_t v) {
    Separate();
    out_ += std::to_string(v);
}

void JsonWriter::UInt(uint64_t v) {
    Separate();
    out_ += std::to_string(v);
}

void JsonWriter::Float(float v) {
    Separate();
    // JSON has no text for infinities or NaN; infinite curve tangents go through WriteTangent
    // instead to keep their value.
    if (!std::isfinite(v)) out_ += "null";
    else AppendShortest(out_, v);
}

void JsonWriter::Double(double v) {
    Separate();
    if (!std::isfinite(v)) out_ += "null";
    else AppendShortest(out_, v);
}

void JsonWriter::String(std::string_view s) {
    Separate();
    // Invalid UTF-8 is replaced rather than thrown on: writing a save must not fail on one bad
    // name.
    out_ += Dump(json(std::string(s)));
}

void JsonWriter::Value(const json& j) {
    Separate();
    out_ += Dump(j);
}

void JsonWriter::BeginObject() {
    Separate();
    out_ += '{';
    needComma_ = false;
}

void JsonWriter::Key(std::string_view name) {
    Separate();
    out_ += Dump(json(std::string(name)));
    out_ += ':';
    // Separate has just set the flag; clearing it keeps the value from putting a comma after the
    // colon.
    needComma_ = false;
}

void JsonWriter::EndObject() {
    out_ += '}';
    // An empty object leaves the flag clear from BeginObject, so it is set here for the next
    // sibling to get its comma.
    needComma_ = true;
}

void JsonWriter::BeginArray() {
    Separate();
    out_ += '[';
    needComma_ = false;
}

void JsonWriter::EndArray() {
    out_ += ']';
    needComma_ = true;
}

namespace json_detail {

// ---- scalars ----

const char* KindOf(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float: return "a number";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "an array";
        case json::value_t::object: return "an object";
        case json::value_t::binary: return "binary data";
        case json::value_t::discarded: break;
    }
    return "nothing";
}

std::string Excerpt(const json& j) {
    std::string s = Dump(j);
    // 37 bytes plus three dots keep the excerpt within 40.
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return s;
}

namespace {
// Got names only the kind found and suits a wrong type; GotValue quotes the value and suits a
// right type with unacceptable content.
std::string Got(const char* expected, const json& j) { return std::string("expected ") + expected + ", got " + KindOf(j); }
std::string GotValue(const std::string& expected, const json& j) { return "expected " + expected + ", got " + Excerpt(j); }
}  // namespace

bool ReadBool(const json& j, bool& out, JsonReadContext& ctx) {
    if (!j.is_boolean()) return ctx.Fail(Got("a boolean", j));
    out = j.get<bool>();
    return true;
}

bool ReadSigned(const json& j, int64_t lo, int64_t hi, int64_t& out, JsonReadContext& ctx) {
    auto range = [&] {
        return ctx.Fail(GotValue("an integer in [" + std::to_string(lo) + ", " + std::to_string(hi) + "]", j));
    };
    // The unsigned test must come first: the parser stores non-negative integers as unsigned, and
    // is_number_integer is true for those as well.
    if (j.is_number_unsigned()) {
        const uint64_t u = j.get<uint64_t>();
        // Comparing as unsigned needs hi >= 0, and having no lower check needs lo <= 0. The
        // numeric limits passed by ReadInteger meet both.
        if (u > static_cast<uint64_t>(hi)) return range();
        out = static_cast<int64_t>(u);
        return true;
    }
    if (j.is_number_integer()) {
        const int64_t s = j.get<int64_t>();
        if (s < lo || s > hi) return range();
        out = s;
        return true;
    }
    if (j.is_number_float()) {
        // 3.0 and 1e3 are integers too: JSON does not tell the two kinds of number apart.
        const double d = j.get<double>();
        if (!std::isfinite(d) || d != std::trunc(d)) return ctx.Fail(GotValue("an integer", j));
        // The last test is needed for 64-bit targets: the largest int64 rounds up to 2^63 as a
        // double, so d = 2^63 is not above hi, yet casting it would be undefined.
        if (d < static_cast<double>(lo) || d > static_cast<double>(hi) || d >= 9223372036854775808.0) return range();
        out = static_cast<int64_t>(d);
        return true;
    }
    return ctx.Fail(Got("an integer", j));
}

bool ReadUnsigned(const json& j, uint64_t hi, uint64_t& out, JsonReadContext& ctx) {
    auto range = [&] { return ctx.Fail(GotValue("an integer in [0, " + std::to_string(hi) + "]", j)); };
    if (j.is_number_unsigned()) {
        const uint64_t u = j.get<uint64_t>();
        if (u > hi) return range();
        out = u;
        return true;
    }
    if (j.is_number_integer()) return range();  // negative: unsigned values arrive as number_unsigned
    if (j.is_number_float()) {
        const double d = j.get<double>();
        if (!std::isfinite(d) || d != std::trunc(d)) return ctx.Fail(GotValue("an integer", j));
        // As in ReadSigned, the largest uint64 becomes 2^64 as a double, so that value needs its
        // own test before the cast.
        if (d < 0 || d > static_cast<double>(hi) || d >= 18446744073709551616.0) return range();
        out = static_cast<uint64_t>(d);
        return true;
    }
    return ctx.Fail(Got("an integer", j));
}

bool ReadDouble(const json& j, double& out, JsonReadContext& ctx) {
    if (!j.is_number()) return ctx.Fail(Got("a number", j));
    const double d = j.get<double>();
    // The parser never yields these, but documents built in code can hold them.
    if (!std::isfinite(d)) return ctx.Fail("expected a finite number");
    out = d;
    return true;
}

bool ReadFloat(const json& j, float& out, JsonReadContext& ctx) {
    double d = 0;
    if (!ReadDouble(j, d, ctx)) return false;
    // Checked while still a double, since narrowing an out-of-range value is undefined. 1e39 is
    // refused here, FLT_MAX being about 3.4e38.
    if (std::fabs(d) > static_cast<double>(FLT_MAX)) return ctx.Fail(GotValue("a number in float range", j));
    out = static_cast<float>(d);
    return true;
}

bool ReadString(const json& j, std::string& out, JsonReadContext& ctx) {
    if (!j.is_string()) return ctx.Fail(Got("a string", j));
    out = j.get_ref<const std::string&>();
    return true;
}

bool ExpectObject(const json& j, JsonReadContext& ctx) {
    return j.is_object() ? true : ctx.Fail(Got("an object", j));
}

bool ExpectArray(const json& j, JsonReadContext& ctx) {
    return j.is_array() ? true : ctx.Fail(Got("an array", j));
}

namespace {

// Reads the optional float member `name` of object `j`.
bool ReadFloatMember(const json& j, const char* name, float& out, JsonReadContext& ctx) {
    auto it = j.find(name);
    if (it == j.end()) return true;
    ctx.PushMember(name);
    const bool ok = ReadFloat(*it, out, ctx);
    // Pop runs on failure too, so every push stays matched.
    ctx.Pop();
    return ok;
}

// Reads the elements of array `j` into n floats.
bool ReadFloatArray(const json& j, float* v, size_t n, JsonReadContext& ctx) {
    // The array must have at least n elements, because indexing a const json array does not check
    // the bound. Callers compare sizes first.
    for (size_t i = 0; i < n; ++i) {
        ctx.PushIndex(i);
        const bool ok = ReadFloat(j[i], v[i], ctx);
        ctx.Pop();
        if (!ok) return false;
    }
    return true;
}

}  // namespace

// n is 2 to 4, the counts that have a shape text. An array must have exactly n elements, while an
// object may leave some out.
bool ReadFloats(const json& j, float* v, int n, JsonReadContext& ctx) {
    static const char* const kNames[4] = {"x", "y", "z", "w"};
    static const char* const kShapes[5] = {"", "", "[x, y] or {\"x\", \"y\"}", "[x, y, z] or {\"x\", \"y\", \"z\"}",
                                           "[x, y, z, w] or {\"x\", \"y\", \"z\", \"w\"}"};
    float tmp[4] = {};
    // Starting from the current values is what lets absent object members keep them.
    std::copy(v, v + n, tmp);
    if (j.is_array()) {
        if (j.size() != static_cast<size_t>(n))
            return ctx.Fail("expected " + std::to_string(n) + " numbers " + kShapes[n] + ", got an array of " +
                            std::to_string(j.size()));
        if (!ReadFloatArray(j, tmp, static_cast<size_t>(n), ctx)) return false;
    } else if (j.is_object()) {
        for (int i = 0; i < n; ++i)
            if (!ReadFloatMember(j, kNames[i], tmp[i], ctx)) return false;
    } else {
        return ctx.Fail(std::string("expected ") + kShapes[n] + ", got " + KindOf(j));
    }
    std::copy(tmp, tmp + n, v);
    return true;
}

// ---- engine value types ----

bool ReadColor(const json& j, Color& out, JsonReadContext& ctx) {
    // Seeds the object form, where a missing channel keeps its old value.
    Color c = out;
    if (j.is_string()) {
        if (!Color::FromHex(j.get_ref<const std::string&>(), c))
            return ctx.Fail(GotValue("a colour \"#RRGGBB\" or \"#RRGGBBAA\"", j));
    } else if (j.is_array()) {
        if (j.size() != 3 && j.size() != 4)
            return ctx.Fail("expected a colour [r, g, b] or [r, g, b, a], got an array of " + std::to_string(j.size()));
        // Unlike the object form, an array of three resets alpha to 1 whatever the target held.
        float v[4] = {0, 0, 0, 1};
        if (!ReadFloatArray(j, v, j.size(), ctx)) return false;
        c = {v[0], v[1], v[2], v[3]};
    } else if (j.is_object()) {
        if (!ReadFloatMember(j, "r", c.r, ctx) || !ReadFloatMember(j, "g", c.g, ctx) ||
            !ReadFloatMember(j, "b", c.b, ctx) || !ReadFloatMember(j, "a", c.a, ctx))
            return false;
    } else {
        return ctx.Fail(Got("a colour ([r, g, b, a], {\"r\", \"g\", \"b\", \"a\"} or \"#RRGGBBAA\")", j));
    }
    out = c;
    return true;
}

namespace {

// A tangent is a number, or "inf" / "-inf" for a step (JSON has no infinities of its own).
bool ReadTangent(const json& j, float& out, JsonReadContext& ctx) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s == "inf" || s == "+inf") out = INFINITY;
        else if (s == "-inf") out = -INFINITY;
        else return ctx.Fail(GotValue("a number, \"inf\" or \"-inf\"", j));
        return true;
    }
    // Tested here although ReadFloat would refuse it too, so that the message also offers the two
    // words.
    if (!j.is_number()) return ctx.Fail(Got("a number, \"inf\" or \"-inf\"", j));
    return ReadFloat(j, out, ctx);
}

bool ReadTangentMember(const json& j, const char* name, float& out, JsonReadContext& ctx) {
    auto it = j.find(name);
    if (it == j.end()) return true;
    ctx.PushMember(name);
    const bool ok = ReadTangent(*it, out, ctx);
    ctx.Pop();
    return ok;
}

// The keys of `j[name]` when present; each key is an object read by `readKey`.
template <class K, class F>
bool ReadKeyList(const json& j, const char* name, std::vector<K>& out, JsonReadContext& ctx, F readKey) {
    // A list that is present replaces the old one whole, and an absent one leaves it alone. Keys
    // start from K's defaults, so {"time": 1} in a curve gives value 0 and flat tangents.
    auto it = j.find(name);
    if (it == j.end()) return true;
    ctx.PushMember(name);
    bool ok = ExpectArray(*it, ctx);
    std::vector<K> keys;
    // A failure ends the loop through ok rather than by returning, so both Pop calls still run.
    for (size_t i = 0; ok && i < it->size(); ++i) {
        ctx.PushIndex(i);
        K key{};
        const json& e = (*it)[i];
        ok = ExpectObject(e, ctx) && readKey(e, key);
        ctx.Pop();
        if (ok) keys.push_back(key);
    }
    ctx.Pop();
    if (ok) out = std::move(keys);
    return ok;
}

bool ReadGradientTime(const json& j, float& out, JsonReadContext& ctx) {
    auto it = j.find("time");
    if (it == j.end()) return true;
    ctx.PushMember("time");
    float t = 0;
    bool ok = ReadFloat(*it, t, ctx);
    // The bounds are inclusive. Only gradients have this limit; curve keys take times of any
    // finite float value.
    if (ok && !(t >= 0.0f && t <= 1.0f)) ok = ctx.Fail(GotValue("a time in [0, 1]", *it));
    ctx.Pop();
    if (ok) out = t;
    return ok;
}

}  // namespace

bool ReadCurve(const json& j, AnimationCurve& out, JsonReadContext& ctx) {
    if (!ExpectObject(j, ctx)) return false;
    AnimationCurve c = out;
    const bool ok = ReadKeyList(j, "Keys", c.keys, ctx, [&](const json& e, Keyframe& k) {
        return ReadFloatMember(e, "time", k.time, ctx) && ReadFloatMember(e, "value", k.value, ctx) &&
               ReadTangentMember(e, "inTangent", k.inTangent, ctx) &&
               ReadTangentMember(e, "outTangent", k.outTangent, ctx);
    });
    if (!ok) return false;
    // Files may list keys in any order, but Evaluate needs them sorted. Keys with equal times keep
    // their file order.
    c.SortKeys();
    out = std::move(c);
    return true;
}

bool ReadGradient(const json& j, Gradient& out, JsonReadContext& ctx) {
    if (!ExpectObject(j, ctx)) return false;
    Gradient g = out;
    // A key without "color" is opaque black, Color's default.
    bool ok = ReadKeyList(j, "ColorKeys", g.colorKeys, ctx, [&](const json& e, GradientColorKey& k) {
        if (auto it = e.find("color"); it != e.end()) {
            ctx.PushMember("color");
            const bool good = ReadColor(*it, k.color, ctx);
            ctx.Pop();
            if (!good) return false;
        }
        return ReadGradientTime(e, k.time, ctx);
    });
    // Skipped once the colour keys have failed.
    ok = ok && ReadKeyList(j, "AlphaKeys", g.alphaKeys, ctx, [&](const json& e, GradientAlphaKey& k) {
        return ReadFloatMember(e, "alpha", k.alpha, ctx) && ReadGradientTime(e, k.time, ctx);
    });
    if (!ok) return false;
    // Modes are words here, unlike plain enums, which travel as integers. The comparison is
    // case-sensitive, so "blend" is refused.
    if (auto it = j.find("Mode"); it != j.end()) {
        ctx.PushMember("Mode");
        if (it->is_string() && *it == "Blend") g.mode = GradientMode::Blend;
        else if (it->is_string() && *it == "Fixed") g.mode = GradientMode::Fixed;
        else ok = ctx.Fail(it->is_string() ? GotValue("\"Blend\" or \"Fixed\"", *it) : Got("\"Blend\" or \"Fixed\"", *it));
        ctx.Pop();
        if (!ok) return false;
    }
    g.SortKeys();
    out = std::move(g);
    return true;
}

bool ReadTemplateRef(const json& j, TemplateRef& out, JsonReadContext& ctx) {
    // Null means no template and clears the name, even one set by default; WriteTemplateRef writes
    // an empty reference the same way.
    if (j.is_null()) {
        out.name.clear();
        return true;
    }
    if (!j.is_string()) return ctx.Fail(Got("a template name (a string) or null", j));
    out.name = j.get_ref<const std::string&>();
    return true;
}

void WriteFloats(JsonWriter& w, const float* v, int n) {
    w.BeginArray();
    for (int i = 0; i < n; ++i) w.Float(v[i]);
    w.EndArray();
}

void WriteColor(JsonWriter& w, const Color& c) {
    // Written as floats rather than hex, so channels above 1 and fine steps survive a round trip.
    const float v[4] = {c.r, c.g, c.b, c.a};
    WriteFloats(w, v, 4);
}

namespace {
void WriteTangent(JsonWriter& w, float t) {
    // Float would turn an infinity into null, which ReadTangent refuses; these words are the ones
    // it accepts.
    if (std::isinf(t)) w.String(t > 0 ? "inf" : "-inf");
    else w.Float(t);
}
}  // namespace

// Member names must match those in ReadCurve exactly: a misspelt one would be ignored on reading
// and its default used without an error.
void WriteCurve(JsonWriter& w, const AnimationCurve& c) {
    w.BeginObject();
    w.Key("Keys");
    w.BeginArray();
    for (const Keyframe& k : c.keys) {
        w.BeginObject();
        w.Key("time");
        w.Float(k.time);
        w.Key("value");
        w.Float(k.value);
        w.Key("inTangent");
        WriteTangent(w, k.inTangent);
        w.Key("outTangent");
        WriteTangent(w, k.outTangent);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
}

// The colour's alpha is written along with the rest although evaluation ignores it, so the stored
// key comes back equal.
void WriteGradient(JsonWriter& w, const Gradient& g) {
    w.BeginObject();
    w.Key("ColorKeys");
    w.BeginArray();
    for (const GradientColorKey& k : g.colorKeys) {
        w.BeginObject();
        w.Key("color");
        WriteColor(w, k.color);
        w.Key("time");
        w.Float(k.time);
        w.EndObject();
    }
    w.EndArray();
    w.Key("AlphaKeys");
    w.BeginArray();
    for (const GradientAlphaKey& k : g.alphaKeys) {
        w.BeginObject();
        w.Key("alpha");
        w.Float(k.alpha);
        w.Key("time");
        w.Float(k.time);
        w.EndObject();
    }
    w.EndArray();
    w.Key("Mode");
    w.String(g.mode == GradientMode::Fixed ? "Fixed" : "Blend");
    w.EndObject();
}

void WriteTemplateRef(JsonWriter& w, const TemplateRef& t) {
    if (t.Empty()) w.Null();
    else w.String(t.name);
}

// ---- parsing ----

namespace {
// Records nest a few levels deep; far deeper is refused before parsing (see JsonDepth.h).
constexpr int kMaxJsonDepth = 256;
}  // namespace

bool Parse(std::string_view text, json& out, const std::string& source, std::string& error) {
    const std::string prefix = source.empty() ? std::string() : source + ": ";
    // Runs on the raw text, before any document is built; npos means the depth is within the
    // limit.
    if (const size_t at = JsonTooDeepAt(text, kMaxJsonDepth); at != std::string_view::npos) {
        error = prefix + "JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at byte " +
                std::to_string(at);
        return false;
    }
    try {
        // A throw happens before the assignment, so out keeps its old content on failure.
        out = json::parse(text.begin(), text.end());
        return true;
    } catch (const json::parse_error& e) {
        // e.byte counts from 1 and points at the character that could not be read.
        const size_t at = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
        const size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + at, '\n'));
        const size_t lineStart = text.rfind('\n', at == 0 ? 0 : at - 1);
        // On the first line there is no newline to measure from, so the column is the offset plus
        // one. Columns count bytes, not characters.
        const size_t column = (lineStart == std::string_view::npos || at == 0) ? at + 1 : at - lineStart;
        // nlohmann's text is "[json.exception.parse_error.101] parse error at line 1, column 2: cause".
        std::string cause = e.what();
        // Drops the library's own prefix and position, already given above in this message's form.
        // If the text does not have that shape it is kept whole.
        if (auto p = cause.find(": "); p != std::string::npos && cause.find("parse error") < p) cause = cause.substr(p + 2);
        error = prefix + "malformed JSON at line " + std::to_string(line) + ", column " + std::to_string(column) +
                " (byte " + std::to_string(at) + "): " + cause;
    } catch (const json::exception& e) {
        // Reached by errors that are not syntax errors, such as a number too large for a double
        // like 1e999. These carry no byte position. The parse_error handler must stay first, as
        // that type derives from this one.
        error = prefix + "malformed JSON: " + e.what();
    }
    return false;
}

}  // namespace json_detail

}  // namespace engine
