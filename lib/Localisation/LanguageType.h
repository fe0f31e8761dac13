#pragma once
// The languages the game ships texts for. A value's name ("ChineseSimplified") is part of the
// resource path of its texts, so the names never change.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace Tarvo::Localisation {

enum class LanguageType : int32_t {
    English = 0,
    French = 1,
    Japanese = 2,
    Korean = 3,
    ChineseSimplified = 4,
    ChineseTraditional = 5,
    German = 6,
    Portuguese = 7,
    Spanish = 8,
    Turkish = 9,
    Russian = 10,
    Italian = 11,
    Ukrainian = 12,
    Unknown = 13,
};

inline constexpr int LANGUAGE_TYPE_COUNT = 14;  // Unknown included

// The value's name; "Unknown" for values outside the list.
const char* LanguageTypeName(LanguageType language);
// The value named `name`, compared without regard to case ("japanese"); nothing for other names.
std::optional<LanguageType> ParseLanguageType(std::string_view name);

// In data a language is written by its name ("Language": "Japanese"); its number is read too.
bool FromJson(const nlohmann::json& j, LanguageType& out, std::string& why);
nlohmann::json ToJson(const LanguageType& language);

}  // namespace Tarvo::Localisation
