/*
 * Plays the board's sounds and its light haptic pulse, each sound naming its clip through a small
 * picking function.
 */
#include "puzzle/board/board_feedback.h"

#include "framework/audio/audio_clips.h"
#include "framework/audio/audio_controller.h"
#include "framework/haptic/haptic.h"

namespace {
// Pick receives the clip set and returns one clip. A missing set or clip means silence, so callers
// need no check of their own.
template <class Pick>
void Play(Pick pick) {
  if (auto clips = AudioController::AudioClips())
    if (auto clip = pick(*clips)) AudioController::PlaySound(clip);
}
}  // namespace

namespace BoardFeedback {
void ScrewPick() {
  Play([](const AudioClips& c) { return c.screwPick; });
}
void ScrewPlace() {
  Play([](const AudioClips& c) { return c.screwPlace; });
}
void PlankComplete() {
  Play([](const AudioClips& c) { return c.plankComplete; });
}
void HoleRefused() {
  Play([](const AudioClips& c) { return c.holeRefused; });
}
void LightHaptic() { Haptic::Play(Haptic::HAPTIC_LIGHT); }
}  // namespace BoardFeedback
