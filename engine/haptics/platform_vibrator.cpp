#include "engine/haptics/vibrator.h"

namespace engine {

// Desktop builds have no vibration service; a phone port returns its bridge to the system vibrator here.
std::shared_ptr<Vibrator> PlatformVibrator() { return nullptr; }

}  // namespace engine
