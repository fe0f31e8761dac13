#pragma once
// Texts of the device's language.
#include <cstdint>
#include <string>

namespace Tarvo::Localisation {
// Defined with the localisation library: English 0 … Ukrainian 12, Unknown 13.
enum class LanguageType : int32_t;
}  // namespace Tarvo::Localisation

class ILocalisationService {
public:
    virtual ~ILocalisationService() = default;

    virtual void SetLanguage(Tarvo::Localisation::LanguageType language) = 0;
    virtual std::string GetText(const std::string& id) const = 0;
    virtual Tarvo::Localisation::LanguageType Language() const = 0;
};
