#pragma once
// Base of the configuration assets: data made in the editor and shipped as resources, one asset
// per class, named after the class.
#include <string>

namespace Tarvo::Configs {

class Config {
public:
    virtual ~Config() = default;

    // Settings the game cannot work with are refused when the asset is loaded: false, with `why`
    // naming the fields. The registry then logs it and hands out the class's defaults instead.
    virtual bool Check(std::string& why) const {
        (void)why;
        return true;
    }
};

}  // namespace Tarvo::Configs
