#pragma once
// The player's volumes as kept in the save store (record "audio").

#include <nlohmann/json.hpp>
#include <vector>

#include "framework/audio/audio_type.h"
#include "startup/save/save_object.h"

struct VolumeData {
  ::AudioType AudioType = ::AudioType::Music;
  float Volume = 1.0f;

  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(VolumeData, AudioType, Volume)
};

struct AudioSave : ISaveObject {
  std::vector<VolumeData> VolumeDatas;

  // Rebuilt from the controller's volumes, one entry per type in enum order.
  void Flush() override;

  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(AudioSave, VolumeDatas)
};
