#pragma once
// Where the localisation library finds its data among the resources.
namespace Tarvo::Localisation {

struct LocalisationConstants {
    static constexpr const char* ADD_COMPONENT_PATH = "Tarvo/Localisation/";
    static constexpr const char* RESOURCES_ROOT_PATH = "Tarvo/Localisation/";
    static constexpr const char* RESOURCES_DATA_PATH = "Tarvo/Localisation/Data/";
    static constexpr const char* IDS_ASSET = "Localisation Ids";
    static constexpr const char* FONTS_ASSET = "Localisation Fonts";
};

}  // namespace Tarvo::Localisation
