#pragma once
// The user's preferred language, as the platform reports it.

#include <string>

namespace engine {

// The first preferred locale as "language" or "language-COUNTRY" (e.g. "zh-TW", "de"), falling back
// to the LANG setting; empty when nothing is known.
std::string SystemLocale();

}  // namespace engine
