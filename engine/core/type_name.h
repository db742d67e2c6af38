#pragma once
// Readable type names for log lines.

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace engine {

inline std::string Demangle(const char* mangled) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> p(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && p ? p.get() : mangled;
  // Drop namespaces: logs name the type as the game does.
  auto pos = name.rfind("::");
  if (pos != std::string::npos && name.find('<') == std::string::npos) name = name.substr(pos + 2);
  return name;
}

template <class T>
std::string TypeName() {
  return Demangle(typeid(T).name());
}

}  // namespace engine
