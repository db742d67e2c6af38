#pragma once
// A game-wide service brought up at start-up from the authored module list.

#include <string>

// What a module class declares about itself: its display name, whether it is a core module and its
// place among the core modules (higher first).
struct RegisterModule {
  const char* Path;
  bool Core;
  int Order;
};

class InitModule {
 public:
  virtual ~InitModule() = default;
  virtual std::string ModuleName() const { return Info().Path; }
  // Brings the service up; modules whose required settings are missing log and stay inert.
  virtual void CreateComponent() = 0;
  virtual RegisterModule Info() const = 0;
};
