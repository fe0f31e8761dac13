/*
 * Splits a label's string into runs of one colour. A single scan keeps a stack of open colours;
 * each tag first hands the text before it to Append under the colour then in force, and only
 * afterwards changes the stack. Any malformed tag stops the scan and the collected runs are
 * replaced by the raw text, so callers get either a full parse or the input unchanged.
 */
#include "engine/ui/TextMarkup.h"

#include <cctype>
#include <optional>

namespace engine {

namespace {
// Only s is lowered, so prefix must already be lower case. at must not exceed s.size(), or the
// unsigned subtraction wraps round.
bool StartsWithNoCase(std::string_view s, size_t at, std::string_view prefix) {
    if (s.size() - at < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[at + i])) != prefix[i]) return false;
    return true;
}

std::optional<Color> NamedColor(std::string_view name) {
    struct Named {
        const char* name;
        const char* hex;
    };
    // Keys must be lower case, because the name looked up is lowered first: "Red" finds "red".
    static const Named table[] = {
        {"aqua", "#00FFFF"},    {"black", "#000000"},  {"blue", "#0000FF"},    {"brown", "#A52A2A"},
        {"cyan", "#00FFFF"},    {"darkblue", "#0000A0"}, {"fuchsia", "#FF00FF"}, {"green", "#008000"},
        {"grey", "#808080"},    {"lightblue", "#ADD8E6"}, {"lime", "#00FF00"},  {"magenta", "#FF00FF"},
        {"maroon", "#800000"},  {"navy", "#000080"},   {"olive", "#808000"},   {"orange", "#FFA500"},
        {"purple", "#800080"},  {"red", "#FF0000"},    {"silver", "#C0C0C0"},  {"teal", "#008080"},
        {"white", "#FFFFFF"},   {"yellow", "#FFFF00"},
    };
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Named& n : table)
        if (lower == n.name) {
            Color c;
            Color::FromHex(n.hex, c);
            return c;
        }
    return std::nullopt;
}

std::optional<Color> ParseValue(std::string_view v) {
    if (!v.empty() && v.front() == '"' ) {  // <color="#FF0000"> is common enough to accept
        // The size test rejects a lone quote, which would otherwise serve as both the opening and
        // the closing one.
        if (v.size() < 2 || v.back() != '"') return std::nullopt;
        v = v.substr(1, v.size() - 2);
    }
    if (!v.empty() && v.front() == '#') {
        // Six or eight digits after the '#'; the short form "#FFF" is refused, which makes the
        // whole markup malformed.
        if (v.size() != 7 && v.size() != 9) return std::nullopt;
        Color c;
        if (!Color::FromHex(v, c)) return std::nullopt;
        return c;
    }
    return NamedColor(v);
}

// Joins text to the previous span when both look the same, so
// "<color=red>a</color><color=red>b</color>" gives one span "ab". The empty text between those two
// tags is dropped first and does not keep them apart.
void Append(std::vector<TextSpan>& spans, std::string_view text, const std::vector<Color>& stack) {
    if (text.empty()) return;
    const bool colored = !stack.empty();
    const Color c = colored ? stack.back() : Color{};
    if (!spans.empty() && spans.back().colored == colored && (!colored || spans.back().color == c)) {
        spans.back().text.append(text);
        return;
    }
    spans.push_back({std::string(text), colored, c});
}
}  // namespace

// The innermost open colour wins, and closing it restores the one outside:
// "a<color=red>b<color=blue>c</color>d</color>" gives a plain, b red, c blue and d red.
MarkupResult ParseColorMarkup(std::string_view text) {
    static constexpr std::string_view kOpen = "<color=";
    static constexpr std::string_view kClose = "</color>";
    MarkupResult r;
    std::vector<Color> stack;
    size_t plainFrom = 0;
    size_t i = 0;
    bool ok = true;
    while (ok && i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        if (StartsWithNoCase(text, i, kClose)) {
            if (stack.empty()) {
                ok = false;
                break;
            }
            // Must come before the pop, since Append reads the colour from the top of the stack.
            Append(r.spans, text.substr(plainFrom, i - plainFrom), stack);
            stack.pop_back();
            i += kClose.size();
            plainFrom = i;
        } else if (StartsWithNoCase(text, i, kOpen)) {
            const size_t valueAt = i + kOpen.size();
            const size_t end = text.find('>', valueAt);
            // A '<' before the '>' means the tag never closed: "<color=#FFF <b>".
            const size_t nextOpen = text.find('<', valueAt);
            if (end == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < end)) {
                ok = false;
                break;
            }
            const auto colour = ParseValue(text.substr(valueAt, end - valueAt));
            if (!colour) {
                ok = false;
                break;
            }
            Append(r.spans, text.substr(plainFrom, i - plainFrom), stack);
            stack.push_back(*colour);
            i = end + 1;
            plainFrom = i;
        } else {
            // The character stays in the pending text, so "<b>" is shown literally.
            ++i;  // any other '<' is just a character
        }
    }
    if (ok && !stack.empty()) ok = false;
    if (!ok) {
        r.wellFormed = false;
        r.spans.clear();
        if (!text.empty()) r.spans.push_back({std::string(text), false, {}});
        return r;
    }
    // The stack is empty here, so whatever follows the last tag takes the label's own colour.
    Append(r.spans, text.substr(plainFrom), stack);
    return r;
}

}  // namespace engine
