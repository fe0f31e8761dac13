#pragma once
// The colour markup of text labels: "<color=#RRGGBBAA>…</color>" (also "#RRGGBB" and the usual
// colour names), nestable. Text whose markup is not well formed (a tag left open, a closing tag
// without its opening one, a colour that does not parse, a tag without its '>') is shown as it
// stands, tags and all: a label never loses its text to a typo.
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/Color.h"

namespace engine {

struct TextSpan {
    std::string text;
    bool colored = false;  // false: the label's own colour
    Color color;

    bool operator==(const TextSpan&) const = default;
};

struct MarkupResult {
    bool wellFormed = true;
    std::vector<TextSpan> spans;  // adjacent spans differ in colour; empty spans are dropped
};

MarkupResult ParseColorMarkup(std::string_view text);

}  // namespace engine
