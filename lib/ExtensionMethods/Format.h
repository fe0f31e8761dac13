#pragma once
// Composite formatting for log lines, analytics and labels: "{index}", "{index,width}" and
// "{index:format}" placeholders, "{{" and "}}" for literal braces.
//
// Text forms of the arguments (always with '.' as the decimal point, whatever the device's
// language, so that log lines and analytics read the same everywhere):
// - absent (default FormatArg, nullptr, a null C string): nothing;
// - bool: "True" / "False"; char: the character; strings: as they are;
// - integers: decimal; floats: the shortest text that reads back as the same value, in plain
//   notation up to 7 digits before the point (15 for doubles) and down to 0.0001, otherwise as
//   "1.5E+07"; "NaN", "Infinity", "-Infinity";
// - points: "(x, y)" or "(x, y, z)", each component with two decimals unless a format is given
//   (it then applies to every component); grid positions "(column, row)".
// Number formats: "0", "0.0", "0.00" and the like ('0' a digit always shown, '#' one shown only
// when needed, ',' in the integer part to group thousands), "F<n>", "N<n>" and, for integers,
// "D<n>". Numbers round half away from zero as they are written (0.125 -> "0.13", 2.5 -> "3"),
// and a result that shows only zeros carries no minus sign. Other values ignore the format.
//
// A malformed format never throws. Format returns its best reading (a broken placeholder kept as
// it stands, an argument with an unsupported number format in its plain form) and logs an error
// naming the format and what is wrong with it; TryFormat reports the failure to the caller
// instead, for callers that fall back to the unformatted text.
#include <concepts>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Math.h"

namespace Tarvo::Utils {

template <class T>
concept FormatValue = std::is_arithmetic_v<T> || std::is_same_v<T, std::nullptr_t> ||
                      std::is_convertible_v<const T&, std::string_view> ||
                      std::is_same_v<T, engine::Vec2> || std::is_same_v<T, engine::Vec3> ||
                      std::is_same_v<T, engine::Vec2i>;

// One argument of a composite format, holding its own copy of the value.
class FormatArg {
public:
    FormatArg() = default;

    template <FormatValue T>
    FormatArg(const T& v) {  // NOLINT: implicit on purpose, arguments are written inline
        if constexpr (std::is_same_v<T, std::nullptr_t>) {
        } else if constexpr (std::is_same_v<T, bool>) {
            Set(Kind::Bool, integer_, v);
        } else if constexpr (std::is_same_v<T, char>) {
            Set(Kind::Char, integer_, v);
        } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
            Set(Kind::Signed, integer_, v);
        } else if constexpr (std::is_integral_v<T>) {
            Set(Kind::Unsigned, unsigned_, v);
        } else if constexpr (std::is_same_v<T, float>) {
            Set(Kind::Float, floating_, v);
        } else if constexpr (std::is_floating_point_v<T>) {
            Set(Kind::Double, floating_, v);
        } else if constexpr (std::is_same_v<T, engine::Vec2>) {
            Set(Kind::Point2, point_, engine::Vec3(v, 0.0f));
        } else if constexpr (std::is_same_v<T, engine::Vec3>) {
            Set(Kind::Point3, point_, v);
        } else if constexpr (std::is_same_v<T, engine::Vec2i>) {
            Set(Kind::Grid, grid_, v);
        } else if constexpr (std::is_convertible_v<const T&, const char*>) {
            if (const char* p = v) Set(Kind::Text, text_, std::string(p));
        } else {
            Set(Kind::Text, text_, std::string(std::string_view(v)));
        }
    }

    bool IsAbsent() const { return kind_ == Kind::Absent; }

    // The plain text form.
    std::string ToString() const;
    // The text form under a number format ("" for the plain form). False when the format is not
    // one this value understands; `out` then holds the plain form.
    bool TryToString(std::string_view format, std::string& out) const;

private:
    enum class Kind : unsigned char { Absent, Bool, Char, Signed, Unsigned, Float, Double, Text, Point2, Point3, Grid };

    template <class Field, class Value>
    void Set(Kind kind, Field& field, const Value& value) {
        kind_ = kind;
        field = static_cast<Field>(value);
    }

    // Plain fields rather than a variant: cheap to build in an argument list, and a float is kept
    // exactly in the double.
    Kind kind_ = Kind::Absent;
    long long integer_ = 0;
    unsigned long long unsigned_ = 0;
    double floating_ = 0;
    engine::Vec3 point_{0.0f};
    engine::Vec2i grid_{0};
    std::string text_;
};

namespace ExtensionMethods {

// Formats `format` with `args`. Never throws; a malformed format is logged (see above).
std::string Format(std::string_view format, std::span<const FormatArg> args);

template <class... A>
    requires(std::is_constructible_v<FormatArg, const A&> && ...)
std::string Format(std::string_view format, const A&... args) {
    const FormatArg list[sizeof...(A) + 1] = {FormatArg(args)..., FormatArg()};
    return Format(format, std::span<const FormatArg>(list, sizeof...(A)));
}

// As Format, without logging: false when the format is malformed or an argument's number format
// is not understood. `out` receives the best reading either way; `error`, when given, says what
// went wrong first.
bool TryFormat(std::string_view format, std::span<const FormatArg> args, std::string& out,
               std::string* error = nullptr);

}  // namespace ExtensionMethods

}  // namespace Tarvo::Utils
