#pragma once
// The game's sound effects, authored as a JSON file that maps each field to a file under assets/.

#include <memory>
#include <string>

namespace engine {
class AudioClip;
}

struct AudioClips {
  std::shared_ptr<engine::AudioClip> screwPick;
  std::shared_ptr<engine::AudioClip> screwPlace;
  std::shared_ptr<engine::AudioClip> plankComplete;
  std::shared_ptr<engine::AudioClip> tutorialComplete;
  std::shared_ptr<engine::AudioClip> levelComplete;
  std::shared_ptr<engine::AudioClip> stageComplete;
  std::shared_ptr<engine::AudioClip> levelFailed;
  std::shared_ptr<engine::AudioClip> buttonSound;
  std::shared_ptr<engine::AudioClip> holeRefused;

  static constexpr const char* DEFAULT_PATH = "settings/audio_clips.json";

  // Reads the file (asset-relative or absolute). A missing or unparsable file logs and gives null; a
  // missing field or an unloadable sound logs the file, the field and the reason and leaves that clip
  // null.
  static std::shared_ptr<AudioClips> Load(const std::string& path = DEFAULT_PATH);
};
