#pragma once
// Sounds and haptic pulses of the board, in one place.

namespace BoardFeedback {
void ScrewPick();
void ScrewPlace();
void PlankComplete();
void HoleRefused();
void LightHaptic();
}  // namespace BoardFeedback
