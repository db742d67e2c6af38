#pragma once
// The ears of the scene: 3D sources are attenuated and panned relative to its position.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class AudioListener : public Component {
 public:
  // The most recently enabled live listener of the current runtime, or null.
  static AudioListener* Active();
  Vec3 Position() const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
