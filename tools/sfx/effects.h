#pragma once
// The game's sound effects, one recipe each. Every recipe returns raw mono samples at kRate; the
// catalogue finishes them (DC, fades, level).

#include <cmath>
#include <vector>

#include "tools/sfx/dsp.h"

namespace sfx {

namespace detail {

// A struck metal part: inharmonic partials of a free bar (1 : 2.76 : 5.40), the upper ones dying first.
inline std::vector<Partial> MetalPing(double decay) {
  return {{1.0, 1.0, decay}, {2.756, 0.55, decay * 0.6}, {5.404, 0.25, decay * 0.35}};
}

// A glass or bell chime: near-harmonic partials with a slightly sharp fourth for shimmer.
inline std::vector<Partial> Bell(double decay) {
  return {{1.0, 1.0, decay}, {2.0, 0.3, decay * 0.45}, {3.0, 0.12, decay * 0.25}, {4.07, 0.06, decay * 0.15}};
}

// A click: a very short band-passed noise burst.
inline void Click(Mono& out, Rng& rng, double at, double centreHz, double q, double decay, double amp) {
  AddNoise(
      out, at, decay * 8, rng, [=](double) { return centreHz; }, q,
      [=](double t) { return amp * Ramp(t, 0.0003) * std::exp(-t / decay); });
}

}  // namespace detail

// Lifting a screw: three ratchet clicks climbing in pitch, then a light metallic ping and an upward whiff.
inline Mono ScrewPick() {
  Mono out(SamplesFor(0.24), 0.0);
  Rng rng(0x5C12E001);
  for (int i = 0; i < 3; ++i) {
    const double at = 0.004 + 0.026 * i;
    detail::Click(out, rng, at, 3200.0 * (1 + 0.15 * i), 2.5, 0.0012, 0.9);
    AddNote(out, {.start = at, .length = 0.05, .hz = 1800.0 * (1 + 0.06 * i), .amp = 0.3, .attack = 0.0005, .release = 0.01},
            detail::MetalPing(0.018));
  }
  AddNote(out, {.start = 0.078, .length = 0.12, .hz = 2637.0, .amp = 0.28, .attack = 0.001, .release = 0.04},
          detail::MetalPing(0.05));
  AddNoise(
      out, 0.07, 0.12, rng, [](double t) { return 1500.0 * std::pow(5000.0 / 1500.0, t / 0.12); }, 1.5,
      [](double t) { return 0.12 * std::pow(std::sin(kPi * t / 0.12), 2); });
  return out;
}

// Driving a screw home: a soft turning tick, then a firm tick over a short low thunk.
inline Mono ScrewPlace() {
  Mono out(SamplesFor(0.26), 0.0);
  Rng rng(0x5C12E002);
  detail::Click(out, rng, 0.004, 2500, 3.0, 0.0015, 0.35);
  const double hit = 0.045;
  detail::Click(out, rng, hit, 2200, 2.0, 0.002, 1.0);
  AddNote(out, {.start = hit, .length = 0.06, .hz = 1400, .amp = 0.22, .attack = 0.0005, .release = 0.02},
          detail::MetalPing(0.02));
  // The thunk glides down from 190 Hz towards 105 Hz as the screw seats.
  Note thunk{.start = hit, .length = 0.16, .hz = 105, .amp = 0.9, .attack = 0.002, .release = 0.04};
  {
    const int first = SamplesFor(thunk.start);
    double phase = 0;
    for (int i = 0; first + i < static_cast<int>(out.size()); ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double hz = 105.0 + 85.0 * std::exp(-t / 0.03);
      phase += kTwoPi * hz / kRate;
      const double env = Ramp(t, thunk.attack) * std::exp(-t / 0.05);
      out[first + i] += thunk.amp * env * (std::sin(phase) + 0.2 * std::exp(-t / 0.03) * std::sin(2 * phase));
    }
  }
  AddNoise(
      out, hit, 0.08, rng, [](double) { return 600.0; }, 0.7,
      [](double t) { return 0.3 * Ramp(t, 0.001) * std::exp(-t / 0.01); });
  return out;
}

// A plank leaving the board: a bubbly upward pop, a rising whoosh and two bright sparkles.
inline Mono PlankComplete() {
  Mono out(SamplesFor(0.5), 0.0);
  Rng rng(0x5C12E003);
  {
    double phase = 0;
    for (int i = 0; i < SamplesFor(0.2); ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double hz = 350.0 * std::pow(1100.0 / 350.0, std::min(t / 0.05, 1.0));
      phase += kTwoPi * hz / kRate;
      const double env = Ramp(t, 0.001) * std::exp(-t / 0.045);
      out[i] += 0.8 * env * (std::sin(phase) + 0.25 * std::sin(2 * phase));
    }
  }
  AddNoise(
      out, 0.0, 0.48, rng, [](double t) { return 500.0 * std::pow(4500.0 / 500.0, std::min(t / 0.35, 1.0)); }, 1.2,
      [](double t) { return 0.5 * Ramp(t, 0.08) * (t > 0.08 ? std::exp(-(t - 0.08) / 0.12) : 1.0); });
  AddNote(out, {.start = 0.05, .length = 0.3, .hz = 1568.0, .amp = 0.22, .attack = 0.002, .release = 0.1},
          detail::Bell(0.12));
  AddNote(out, {.start = 0.11, .length = 0.3, .hz = 2093.0, .amp = 0.2, .attack = 0.002, .release = 0.08},
          detail::Bell(0.12));
  return out;
}

// Tutorial done: a bell arpeggio up the major chord, then a sprinkle of high pentatonic pings.
inline Mono TutorialComplete() {
  Mono out(SamplesFor(1.0), 0.0);
  Rng rng(0x5C12E004);
  const double notes[] = {72, 76, 79, 84};  // C5 E5 G5 C6
  for (int i = 0; i < 4; ++i) {
    const bool last = i == 3;
    AddNote(out,
            {.start = 0.09 * i, .length = last ? 0.6 : 0.35, .hz = MidiHz(notes[i]), .amp = last ? 0.6 : 0.55,
             .attack = 0.004, .release = 0.12},
            detail::Bell(last ? 0.5 : 0.35));
  }
  const double sparkle[] = {96, 98, 100, 103, 105, 108};  // C7 D7 E7 G7 A7 C8
  for (int i = 0; i < 7; ++i) {
    const double at = 0.3 + 0.065 * i + 0.015 * rng.Next();
    const double midi = sparkle[static_cast<int>(rng.Next() * 6) % 6];
    AddNote(out, {.start = at, .length = 0.12, .hz = MidiHz(midi), .amp = 0.18 - 0.014 * i, .attack = 0.001, .release = 0.05},
            {{1.0, 1.0, 0.05}, {2.756, 0.3, 0.02}});
  }
  AddNoise(
      out, 0.3, 0.55, rng, [](double) { return 6000.0; }, 0.7,
      [](double t) { return 0.03 * std::pow(std::sin(kPi * t / 0.55), 2); }, true);
  return out;
}

// Level won: a brassy pick-up (G4 C5 E5) into a held G5 over the C major triad, with a cymbal shimmer.
inline Mono LevelComplete() {
  Mono out(SamplesFor(1.6), 0.0);
  Rng rng(0x5C12E005);
  // Brass: 1/n partials whose upper harmonics bloom a little later.
  std::vector<Partial> brass;
  for (int n = 1; n <= 10; ++n) brass.push_back({static_cast<double>(n), 1.0 / std::pow(n, 1.2), 0.0, 0.004 + 0.005 * n});
  const double pickup[] = {67, 72, 76};  // G4 C5 E5
  for (int i = 0; i < 3; ++i)
    AddNote(out, {.start = 0.13 * i, .length = 0.1, .hz = MidiHz(pickup[i]), .amp = 0.5, .attack = 0.008, .release = 0.04},
            brass);
  const double hold = 0.39;
  AddNote(out,
          {.start = hold, .length = 0.85, .hz = MidiHz(79), .amp = 0.55, .attack = 0.01, .release = 0.25,
           .vibratoHz = 5.5, .vibratoCents = 12, .vibratoDelay = 0.15},
          brass);
  for (double m : {72.0, 76.0})
    AddNote(out, {.start = hold, .length = 0.8, .hz = MidiHz(m), .amp = 0.28, .attack = 0.02, .release = 0.28}, brass);
  // A soft low C underneath, plucked rather than held.
  AddNote(out, {.start = hold, .length = 0.5, .hz = MidiHz(48), .amp = 0.45, .attack = 0.004, .release = 0.3},
          {{1, 1, 0.35}, {2, 0.4, 0.2}, {3, 0.15, 0.1}});
  AddNoise(
      out, hold, 1.1, rng, [](double) { return 7500.0; }, 0.8,
      [](double t) { return 0.12 * Ramp(t, 0.005) * std::exp(-t / 0.35); }, true);
  const double sparkle[] = {100, 103, 108};
  for (int i = 0; i < 3; ++i)
    AddNote(out, {.start = 0.9 + 0.1 * i, .length = 0.1, .hz = MidiHz(sparkle[i]), .amp = 0.1, .attack = 0.001, .release = 0.06},
            {{1.0, 1.0, 0.06}, {2.756, 0.3, 0.02}});
  return out;
}

// Stage cleared: a quick rising three-note chime (G5 D6 G6).
inline Mono StageComplete() {
  Mono out(SamplesFor(0.7), 0.0);
  const double notes[] = {79, 86, 91};
  for (int i = 0; i < 3; ++i)
    AddNote(out,
            {.start = 0.06 * i, .length = 0.4, .hz = MidiHz(notes[i]), .amp = 0.45 + 0.05 * i, .attack = 0.002,
             .release = 0.15},
            {{1.0, 1.0, 0.3}, {2.0, 0.25, 0.12}, {3.0, 0.1, 0.07}, {5.4, 0.06, 0.03}});
  return out;
}

// Level lost: a soft sung "aww" falling A4, F4, D4; the last note sags and wavers.
inline Mono LevelFailed() {
  Mono out(SamplesFor(1.25), 0.0);
  // Harmonic levels follow the formants of an open "aw" vowel (about 600, 1000 and 2500 Hz).
  auto vowel = [](double f0) {
    std::vector<Partial> p;
    for (int n = 1; n <= 16; ++n) {
      const double f = f0 * n;
      const double formant = std::exp(-std::pow((f - 600) / 250, 2)) + 0.6 * std::exp(-std::pow((f - 1000) / 300, 2)) +
                             0.2 * std::exp(-std::pow((f - 2500) / 400, 2));
      p.push_back({static_cast<double>(n), (0.15 + formant) / n});
    }
    return p;
  };
  struct Step {
    double start, length, midi, release;
  };
  const Step steps[] = {{0.0, 0.2, 69, 0.08}, {0.26, 0.2, 65, 0.08}, {0.52, 0.45, 62, 0.22}};
  for (const Step& s : steps) {
    const bool last = s.midi == 62;
    AddNote(out,
            {.start = s.start, .length = s.length, .hz = MidiHz(s.midi), .amp = 0.7, .attack = 0.03, .release = s.release,
             .bendCents = last ? -70.0 : -10.0, .vibratoHz = last ? 5.0 : 0.0, .vibratoCents = 15, .vibratoDelay = 0.15},
            vowel(MidiHz(s.midi)));
  }
  return out;
}

// A hole that cannot take the screw: two soft, low, muffled bumps, the second a little lower ("uh-uh").
inline Mono HoleRefused() {
  Mono out(SamplesFor(0.26), 0.0);
  const double starts[] = {0.0, 0.11};
  const double pitches[] = {196.0, 165.0};
  for (int n = 0; n < 2; ++n) {
    const int first = SamplesFor(starts[n]);
    double phase = 0;
    for (int i = 0; first + i < static_cast<int>(out.size()) && i < SamplesFor(0.12); ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double hz = pitches[n] * (1.0 + 0.08 * std::exp(-t / 0.02));
      phase += kTwoPi * hz / kRate;
      const double env = Ramp(t, 0.004) * std::exp(-t / 0.035);
      out[first + i] += 0.8 * env * (std::sin(phase) + 0.25 * std::sin(2 * phase) + 0.08 * std::sin(3 * phase));
    }
  }
  return out;
}

// UI tap: a short round blip gliding down, with the faintest click on top.
inline Mono ButtonSound() {
  Mono out(SamplesFor(0.09), 0.0);
  Rng rng(0x5C12E008);
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double hz = 620.0 + 260.0 * std::exp(-t / 0.015);
    phase += kTwoPi * hz / kRate;
    const double env = Ramp(t, 0.0015);
    out[i] += 0.8 * env * (std::exp(-t / 0.018) * std::sin(phase) + 0.15 * std::exp(-t / 0.008) * std::sin(2 * phase));
  }
  AddNoise(
      out, 0.0, 0.01, rng, [](double) { return 3000.0; }, 0.7,
      [](double t) { return 0.2 * Ramp(t, 0.0003) * std::exp(-t / 0.0008); });
  return out;
}

// Power-up used: a bright upward glide into two quick bell notes, with a breath of air.
inline Mono PowerUp() {
  Mono out(SamplesFor(0.55), 0.0);
  Rng rng(0x5C12E009);
  double phase = 0;
  for (size_t i = 0; i < static_cast<size_t>(SamplesFor(0.16)); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double hz = 440.0 * std::pow(2.0, t / 0.16 * 1.5);
    phase += kTwoPi * hz / kRate;
    out[i] += 0.35 * Ramp(t, 0.004) * (1.0 - t / 0.16) * std::sin(phase);
  }
  AddNote(out, {.start = 0.12, .length = 0.3, .hz = MidiHz(84), .amp = 0.45, .attack = 0.003, .release = 0.1},
          detail::Bell(0.3));
  AddNote(out, {.start = 0.2, .length = 0.33, .hz = MidiHz(91), .amp = 0.4, .attack = 0.003, .release = 0.12},
          detail::Bell(0.3));
  AddNoise(
      out, 0.0, 0.25, rng, [](double) { return 5000.0; }, 0.7,
      [](double t) { return 0.05 * std::pow(std::sin(kPi * t / 0.25), 2); }, true);
  return out;
}

}  // namespace sfx
