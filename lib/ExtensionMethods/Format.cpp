// GCC 12 reports impossible overlaps inside std::string's inlined copies here (its known
// -Wrestrict false positive); the string code itself is ordinary.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

#include "lib/ExtensionMethods/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/log/Log.h"

namespace Tarvo::Utils {

namespace {

// A number as decimal digits: `digits` has no leading zero (it is "0" for zero) and its first
// digit stands for 10^exponent.
struct Decimal {
    // The sign is kept apart so that rounding works on the magnitude alone. -12.5 is held as
    // negative, digits "125", exponent 1.
    bool negative = false;
    std::string digits = "0";
    int exponent = 0;
};

// Trailing zeros stay in the digits: 1200 becomes "1200" with exponent 3, so an integer's digit
// count is exponent + 1.
Decimal FromInteger(bool negative, unsigned long long magnitude) {
    Decimal d;
    d.negative = negative;
    d.digits = std::to_string(magnitude);
    d.exponent = static_cast<int>(d.digits.size()) - 1;
    return d;
}

// The shortest digits that read back as the same value: a float is written as the float it is,
// not as the double it widens to.
template <class F>
Decimal FromFloating(F value) {
    char buf[64];
    // With no precision given, to_chars writes the shortest text that reads back exactly, so 12.5
    // becomes "1.25e+01". The code below takes this apart into digits "125" and exponent 1.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    (void)ec;  // 64 characters hold every float and double
    std::string_view text(buf, static_cast<size_t>(end - buf));
    Decimal d;
    if (!text.empty() && text.front() == '-') {
        d.negative = true;
        text.remove_prefix(1);
    }
    const size_t e = text.find('e');
    // A new Decimal starts with the digit "0", which would otherwise end up in front of the real
    // digits.
    d.digits.clear();
    for (char c : text.substr(0, e))
        if (c != '.') d.digits += c;
    // The copy gives atoi the terminating null that a string_view lacks; atoi reads the exponent's
    // sign as well.
    d.exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    if (d.digits == "0") d.exponent = 0;
    return d;
}

// The plain form: shortest digits, in scientific notation only for very large or small values.
std::string PlainText(const Decimal& d, int precision) {
    std::string out = d.negative ? "-" : "";
    const int n = static_cast<int>(d.digits.size());
    const int point = d.exponent + 1;  // digits before the decimal point
    // A float 1.5e7 has point 8, above both its 2 digits and precision 7, so it becomes "1.5E+07".
    // Taking the larger of n and precision keeps a number plain when its own digits reach the
    // point. 0.0001 has point -3 and stays plain, while 0.00001 has -4 and becomes "1E-05".
    if (point > std::max(n, precision) || point < -3) {
        out += d.digits[0];
        if (n > 1) out += "." + d.digits.substr(1);
        const int e = d.exponent;
        out += e < 0 ? "E-" : "E+";
        std::string exp = std::to_string(std::abs(e));
        // The exponent is written with at least two digits, so 7 becomes "07".
        if (exp.size() < 2) exp.insert(0, "0");
        return out + exp;
    }
    // Three cases by where the point falls: before the digits (0.05 has point -1, giving "0." +
    // "0" + "5"), after them with zeros filled in, or between them.
    if (point <= 0) return out + "0." + std::string(static_cast<size_t>(-point), '0') + d.digits;
    if (point >= n) return out + d.digits + std::string(static_cast<size_t>(point - n), '0');
    return out + d.digits.substr(0, static_cast<size_t>(point)) + "." +
           d.digits.substr(static_cast<size_t>(point));
}

// The digits of |value| * 10^decimals rounded half away from zero to an integer, without
// leading zeros ("0" for zero).
std::string ScaledDigits(const Decimal& d, int decimals) {
    if (d.digits == "0") return "0";
    const int n = static_cast<int>(d.digits.size());
    // keep is how many leading digits survive. 12.345 with 2 decimals keeps 1 + 1 + 2 = 4: "1234",
    // then the dropped 5 rounds it to "1235", read as 12.35.
    const long long keep = static_cast<long long>(d.exponent) + 1 + decimals;
    // At keep 0 the first digit sits just past the last kept place, so 0.5 with no decimals gives
    // "1" and 0.4 gives "0". A negative keep means the value is under a tenth of the last place,
    // which can never round up.
    if (keep <= 0) return (keep == 0 && d.digits[0] >= '5') ? "1" : "0";
    std::string s = d.digits.substr(0, static_cast<size_t>(std::min<long long>(keep, n)));
    // The first dropped digit alone decides, and it is a digit of the shortest decimal text, not
    // of the binary value. A double 1.005 with 2 decimals therefore gives 1.01, although its
    // stored value lies slightly below the half.
    const bool up = keep < n && d.digits[static_cast<size_t>(keep)] >= '5';
    // The value 2 with 2 decimals keeps 3 places and becomes "200". No rounding can happen here,
    // since nothing was dropped.
    if (keep > n) s.append(static_cast<size_t>(keep - n), '0');
    if (up) {
        // The carry turns trailing nines into zeros and raises the digit before them. 9.99 with 1
        // decimal goes from "99" to "00", and with no digit left to raise a 1 is put in front:
        // "100", read as 10.0.
        size_t i = s.size();
        while (i > 0 && s[i - 1] == '9') s[--i] = '0';
        if (i == 0) s.insert(0, "1");
        else ++s[i - 1];
    }
    return s;
}

// The form that standard and custom formats are both reduced to. minInt pads the whole part with
// zeros; the fraction is rounded to maxFrac places and then loses trailing zeros down to minFrac,
// so minFrac must not exceed maxFrac.
struct NumberPattern {
    int minInt = 1;
    int minFrac = 0;
    int maxFrac = 0;
    bool group = false;
};

// Plain and Unsupported both lead to the plain text, but Unsupported makes the caller return
// false.
enum class PatternKind { Plain, Number, Unsupported };

// Reads "D<n>" and similar: a letter followed by at most two digits.
bool StandardPrecision(std::string_view f, int fallback, int& precision) {
    // The length limit keeps the precision at 99 or less, so the sum below cannot overflow.
    // Callers have already read the first letter, so f is not empty here.
    if (f.size() > 3) return false;
    precision = fallback;
    if (f.size() == 1) return true;
    int p = 0;
    for (char c : f.substr(1)) {
        if (c < '0' || c > '9') return false;
        p = p * 10 + (c - '0');
    }
    precision = p;
    return true;
}

PatternKind ParsePattern(std::string_view f, bool integer, NumberPattern& p) {
    // Standard forms are tried before custom ones. A malformed one such as "F123" falls through to
    // the custom scan, which rejects its letter.
    if (f.empty() || f == "G" || f == "g" || f == "R" || f == "r") return PatternKind::Plain;
    const char kind = f[0];
    int precision = 0;
    if ((kind == 'F' || kind == 'f' || kind == 'N' || kind == 'n') && StandardPrecision(f, 2, precision)) {
        p = {1, precision, precision, kind == 'N' || kind == 'n'};
        return PatternKind::Number;
    }
    if (kind == 'D' || kind == 'd') {
        if (!integer || !StandardPrecision(f, 1, precision)) return PatternKind::Unsupported;
        // For D the precision is a minimum digit count, so 42 under "D5" becomes "00042".
        p = {precision, 0, 0, false};
        return PatternKind::Number;
    }
    // Custom: '0' and '#' placeholders, one '.', ',' between integer placeholders.
    const size_t dot = f.find('.');
    std::string_view whole = f.substr(0, dot);
    std::string_view frac = dot == std::string_view::npos ? std::string_view() : f.substr(dot + 1);
    int placeholders = 0;
    // minInt starts at 0 here, so a pattern without a '0' in its whole part, such as "#.##",
    // forces no leading zero.
    p = {0, 0, 0, false};
    bool zeroSeen = false;
    for (size_t i = 0; i < whole.size(); ++i) {
        const char c = whole[i];
        if (c == ',') {
            // Grouping only between placeholders; a trailing ',' would mean scaling.
            if (i == 0 || i + 1 == whole.size()) return PatternKind::Unsupported;
            // A comma only switches grouping on. Its place in the pattern is not kept, because
            // ApplyPattern groups by threes.
            p.group = true;
        } else if (c == '0' || c == '#') {
            ++placeholders;
            zeroSeen = zeroSeen || c == '0';
            // Every placeholder from the first '0' onwards counts, including a later '#': "#,##0"
            // needs 1 digit and "0#" needs 2.
            if (zeroSeen) ++p.minInt;
        } else {
            return PatternKind::Unsupported;
        }
    }
    for (size_t i = 0; i < frac.size(); ++i) {
        const char c = frac[i];
        // The split was made at the first '.', so a second one lands in frac and is rejected here.
        if (c != '0' && c != '#') return PatternKind::Unsupported;
        ++placeholders;
        ++p.maxFrac;
        // The last '0' sets the minimum, so "0.0#" shows 1 to 2 places and "0.#0" shows exactly 2.
        if (c == '0') p.minFrac = p.maxFrac;
    }
    // A pattern needs at least one placeholder, so "." alone is unsupported.
    return placeholders > 0 ? PatternKind::Number : PatternKind::Unsupported;
}

std::string ApplyPattern(const Decimal& d, const NumberPattern& p) {
    // Rounding is done once, on the number as a scaled integer, and the point is put back by
    // position. 1234.5 under "#,##0.00" becomes "123450", splits into "1234" and "50", and ends as
    // "1,234.50".
    const std::string scaled = ScaledDigits(d, p.maxFrac);
    const size_t fracDigits = static_cast<size_t>(p.maxFrac);
    std::string whole = scaled.size() > fracDigits ? scaled.substr(0, scaled.size() - fracDigits) : "";
    // When the scaled number has no more digits than the fraction, zeros fill the gap: 0.05 with 2
    // places is "5" and becomes "05".
    std::string frac = scaled.size() > fracDigits ? scaled.substr(scaled.size() - fracDigits)
                                                  : std::string(fracDigits - scaled.size(), '0') + scaled;
    // A lone zero is dropped here and comes back through the minInt padding below if the pattern
    // has a '0'; under "#" zero shows nothing.
    if (whole == "0") whole.clear();
    if (whole.size() < static_cast<size_t>(p.minInt))
        whole.insert(0, static_cast<size_t>(p.minInt) - whole.size(), '0');
    while (frac.size() > static_cast<size_t>(p.minFrac) && frac.back() == '0') frac.pop_back();
    // Checked after rounding, so -0.004 under "0.00" gives "0.00" without a minus sign.
    const bool nonZero = whole.find_first_not_of('0') != std::string::npos ||
                         frac.find_first_not_of('0') != std::string::npos;
    // Grouping comes after padding so that added zeros are grouped too: 42 under "0,000" becomes
    // "0042", then "0,042". Working from the right keeps the remaining insert positions valid.
    if (p.group)
        for (size_t i = whole.size(); i > 3; i -= 3) whole.insert(i - 3, ",");
    std::string out = d.negative && nonZero ? "-" : "";
    out += whole;
    // If all optional places were trimmed the point goes too: 2 under "0.##" is "2".
    if (!frac.empty()) out += "." + frac;
    return out;
}

template <class F>
bool FloatingText(F value, std::string_view format, std::string& out) {
    // NaN and the infinities have no digits or exponent for FromFloating to split. They succeed
    // under every format, even one that is otherwise unsupported.
    if (std::isnan(value)) return out = "NaN", true;
    if (std::isinf(value)) return out = value < 0 ? "-Infinity" : "Infinity", true;
    const Decimal d = FromFloating(value);
    const int precision = std::is_same_v<F, float> ? 7 : 15;
    NumberPattern p;
    switch (ParsePattern(format, false, p)) {
        case PatternKind::Number: out = ApplyPattern(d, p); return true;
        case PatternKind::Plain: out = PlainText(d, precision); return true;
        case PatternKind::Unsupported: break;
    }
    // The plain text is written even on failure, so the caller always has something to show.
    out = PlainText(d, precision);
    return false;
}

bool IntegerText(bool negative, unsigned long long magnitude, std::string_view format, std::string& out) {
    const Decimal d = FromInteger(negative, magnitude);
    NumberPattern p;
    switch (ParsePattern(format, true, p)) {
        case PatternKind::Number: out = ApplyPattern(d, p); return true;
        // An integer's point equals its digit count, so PlainText never picks scientific notation
        // for it.
        case PatternKind::Plain: out = PlainText(d, 1 << 20); return true;
        case PatternKind::Unsupported: break;
    }
    out = PlainText(d, 1 << 20);
    return false;
}

bool SignedText(long long v, std::string_view format, std::string& out) {
    // Negating the lowest long long would overflow; subtracting in unsigned arithmetic wraps
    // instead and gives its true magnitude, 2^63.
    const unsigned long long magnitude = v < 0 ? 0ULL - static_cast<unsigned long long>(v)
                                               : static_cast<unsigned long long>(v);
    return IntegerText(v < 0, magnitude, format, out);
}

template <class Component>
bool PointText(std::initializer_list<Component> components, std::string_view format, std::string& out) {
    // ok is combined after each call rather than before it, so a failing component does not stop
    // the later ones from being written. With an empty format, floats use "F2" and integers their
    // plain form: "(1.00, 2.50)" against "(3, 4)".
    bool ok = true;
    out = "(";
    bool first = true;
    for (Component c : components) {
        std::string text;
        if constexpr (std::is_same_v<Component, float>)
            ok = FloatingText(c, format.empty() ? std::string_view("F2") : format, text) && ok;
        else
            ok = SignedText(c, format, text) && ok;
        if (!first) out += ", ";
        out += text;
        first = false;
    }
    out += ")";
    return ok;
}

}  // namespace

bool FormatArg::TryToString(std::string_view format, std::string& out) const {
    switch (kind_) {
        case Kind::Absent: out.clear(); return true;
        case Kind::Bool: out = integer_ ? "True" : "False"; return true;
        case Kind::Char: out.assign(1, static_cast<char>(integer_)); return true;
        case Kind::Signed: return SignedText(integer_, format, out);
        case Kind::Unsigned: return IntegerText(false, unsigned_, format, out);
        // The value is narrowed back to float so that its shortest digits are those of a float:
        // 0.1f prints as "0.1", not as the long digits of the widened double.
        case Kind::Float: return FloatingText(static_cast<float>(floating_), format, out);
        case Kind::Double: return FloatingText(floating_, format, out);
        case Kind::Text: out = text_; return true;
        case Kind::Point2: return PointText({point_.x, point_.y}, format, out);
        case Kind::Point3: return PointText({point_.x, point_.y, point_.z}, format, out);
        case Kind::Grid: return PointText({grid_.x, grid_.y}, format, out);
    }
    out.clear();
    return true;
}

std::string FormatArg::ToString() const {
    std::string out;
    // The result can be ignored because an empty format is understood by every kind.
    TryToString({}, out);
    return out;
}

namespace ExtensionMethods {

namespace {

// Caps that keep a hostile format from asking for absurd allocations.
constexpr long kMaxIndex = 1000000;
constexpr long kMaxWidth = 1000000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads digits at `i`; false when there are none or the number exceeds `cap`.
bool ReadNumber(std::string_view f, size_t& i, long cap, long& value) {
    const size_t start = i;
    value = 0;
    while (i < f.size() && IsDigit(f[i])) {
        value = value * 10 + (f[i] - '0');
        // Stopping at the cap keeps the next multiplication within a 32-bit long. i is left on the
        // offending digit, which is how TryFormat tells an index that is too large from a missing
        // one.
        if (value > cap) return false;
        ++i;
    }
    return i > start;
}

void SkipSpaces(std::string_view f, size_t& i) {
    while (i < f.size() && f[i] == ' ') ++i;
}

}  // namespace

// Scans once from left to right, copying plain text, turning doubled braces into single ones and
// replacing placeholders. A failure is recorded but never ends the scan, so out holds a full
// reading of the format.
bool TryFormat(std::string_view format, std::span<const FormatArg> args, std::string& out,
               std::string* error) {
    out.clear();
    out.reserve(format.size() + 16 * args.size());
    bool ok = true;
    auto fail = [&](std::string what) {
        // Only the first failure fills error; later ones find ok already false.
        if (ok && error) *error = std::move(what);
        ok = false;
    };
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out += '}';
                i += 2;
            } else {
                fail("unescaped '}' at position " + std::to_string(i) + " (write \"}}\" for a brace)");
                out += '}';
                ++i;
            }
            continue;
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        // A placeholder: {index[,width][:format]}
        const size_t start = i;
        size_t j = i + 1;
        long index = 0, width = 0;
        bool leftAlign = false;
        std::string_view spec;
        const char* problem = nullptr;
        if (!ReadNumber(format, j, kMaxIndex, index)) {
            problem = j < format.size() && IsDigit(format[j]) ? "has an index that is too large"
                                                              : "needs an argument index";
        } else {
            SkipSpaces(format, j);
            if (j < format.size() && format[j] == ',') {
                ++j;
                SkipSpaces(format, j);
                // A minus sign means left alignment: "ab" under "{0,-8}" is followed by 6 spaces.
                if (j < format.size() && format[j] == '-') {
                    leftAlign = true;
                    ++j;
                }
                if (!ReadNumber(format, j, kMaxWidth, width)) problem = "has a bad width";
                SkipSpaces(format, j);
            }
            if (!problem && j < format.size() && format[j] == ':') {
                // The number format runs to the next brace of either kind. If that is '{', the
                // check below reports an unexpected character.
                const size_t specStart = ++j;
                while (j < format.size() && format[j] != '}' && format[j] != '{') ++j;
                spec = format.substr(specStart, j - specStart);
            }
            if (!problem && (j >= format.size() || format[j] != '}'))
                problem = j >= format.size() ? "is not closed" : "has an unexpected character";
        }
        if (problem) {
            fail("the placeholder at position " + std::to_string(start) + " " + problem);
            // Keep the brace as text and read on: the rest may still hold good placeholders.
            out += '{';
            // Reading resumes right after the brace, not after the broken placeholder, so "{x {0}"
            // keeps "{x " as text and still fills in {0}.
            i = start + 1;
            continue;
        }
        const std::string_view placeholder = format.substr(start, j + 1 - start);
        i = j + 1;
        // The syntax was good but no argument matches, so the whole placeholder is copied and
        // reading goes on after it.
        if (static_cast<size_t>(index) >= args.size()) {
            fail("placeholder " + std::string(placeholder) + " at position " + std::to_string(start) +
                 " has no argument (" + std::to_string(args.size()) + " given)");
            out += placeholder;
            continue;
        }
        std::string text;
        // On failure text still holds the plain form, so it is padded and written like any other.
        if (!args[static_cast<size_t>(index)].TryToString(spec, text))
            fail("placeholder " + std::string(placeholder) + " at position " + std::to_string(start) +
                 " has a number format that does not apply to its argument");
        // The comparison comes first because an unsigned subtraction would wrap for text longer
        // than the width. Such text is written whole, never cut.
        const size_t pad = static_cast<size_t>(width) > text.size() ? static_cast<size_t>(width) - text.size() : 0;
        if (!leftAlign) out.append(pad, ' ');
        out += text;
        if (leftAlign) out.append(pad, ' ');
    }
    return ok;
}

std::string Format(std::string_view format, std::span<const FormatArg> args) {
    std::string out, error;
    // All problems in one call lead to a single log entry, naming the first of them, and the text
    // is returned either way.
    if (!TryFormat(format, args, out, &error))
        engine::log::Error("Format \"" + std::string(format) + "\": " + error);
    return out;
}

}  // namespace ExtensionMethods

}  // namespace Tarvo::Utils
