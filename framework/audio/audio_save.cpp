/*
 * Rebuilds the saved list from the controller's current volumes, writing 1 for unset types.
 */
#include "framework/audio/audio_save.h"

#include "framework/audio/audio_controller.h"

void AudioSave::Flush() {
  VolumeDatas.clear();
  for (::AudioType type : {::AudioType::Music, ::AudioType::Sound})
    VolumeDatas.push_back({type, AudioController::GetVolume(type)});
}
