#pragma once
// The simple name of a class, without namespaces: assets and saved files are named after their
// class ("GameConfig", "GameStorage"), and log lines name screens by their class.
#include <string>
#include <typeinfo>

namespace engine {

// The full name as written in code: "Tarvo::Remote::RemoteConfig", "std::runtime_error".
std::string TypeName(const std::type_info& type);

// "Tarvo::Remote::RemoteConfig" -> "RemoteConfig"; template arguments are kept
// ("Box<int>" stays "Box<int>").
std::string SimpleTypeName(const std::type_info& type);

template <class T>
std::string SimpleTypeName() {
    return SimpleTypeName(typeid(T));
}

}  // namespace engine
