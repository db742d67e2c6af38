#pragma once
// The hash of the game state that a replay must reproduce: the save records, the poses and speeds
// of the board's bodies, the level and stage on the board, and what each hook adds. Subsystems whose
// state belongs in it (the page controller's page stack) register a hook under their name.

#include <cstdint>
#include <functional>
#include <string>

#include "startup/replay/state_hasher.h"

using StateHashHook = std::function<void(StateHasher&)>;

// Adds (or with an empty hook removes) the named hook of the current runtime; hooks run in name order.
void SetStateHashHook(const std::string& name, StateHashHook hook);

// The state of the current runtime's game now.
uint64_t GameStateHash();
