#pragma once
// The text id of the label on the same scene object: the key of its text in every language's data.
// The ids in use are listed in "Tarvo/Localisation/Localisation Ids".
#include <string>

#include "engine/core/Component.h"

namespace Tarvo::Localisation {

class LocalisationId : public engine::ComponentT<LocalisationId> {
public:
    std::string Id;
};

}  // namespace Tarvo::Localisation
