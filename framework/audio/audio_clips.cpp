/*
 * Fills the set of sound effects from a data file, going through a table that pairs each field
 * name with the slot it fills. Only a file that fails to load gives null.
 */
#include "framework/audio/audio_clips.h"

#include <utility>

#include "engine/audio/audio_clip.h"
#include "engine/data/data_file.h"

std::shared_ptr<AudioClips> AudioClips::Load(const std::string& path) {
  engine::DataFile file = engine::DataFile::Load(path);
  if (!file.Ok()) return nullptr;
  auto clips = std::make_shared<AudioClips>();
  // The slots are pointers into clips, so assigning through them fills the object that is
  // returned.
  const std::pair<const char*, std::shared_ptr<engine::AudioClip>*> fields[] = {
      {"screwPick", &clips->screwPick},         {"screwPlace", &clips->screwPlace},
      {"plankComplete", &clips->plankComplete}, {"tutorialComplete", &clips->tutorialComplete},
      {"levelComplete", &clips->levelComplete}, {"stageComplete", &clips->stageComplete},
      {"levelFailed", &clips->levelFailed},     {"buttonSound", &clips->buttonSound},
      {"holeRefused", &clips->holeRefused},
  };
  for (auto& [name, slot] : fields) {
    std::string sound;
    // A failed read skips this field and leaves the others to load.
    if (!file.Read(file.Root(), "", name, sound, true)) continue;
    *slot = engine::AudioClip::Load(sound);
    if (!*slot) file.Error("", name, "sound file '" + sound + "' cannot be loaded");
  }
  return clips;
}
