#pragma once
// The background loop: 16 bars at 100 BPM in C major (Cmaj7 Am7 Fmaj7 G6, one chord a bar), a soft pad,
// a plucked bass, a mallet arpeggio with echo, a melody from bar 5 and a light shaker and kick.
// Rendered circularly: whatever rings past the end is added back onto the start, so the last sample
// runs into the first exactly as the music would continue.

#include <array>
#include <cmath>
#include <vector>

#include "tools/sfx/dsp.h"

namespace sfx {

namespace music {

constexpr double kBeat = 0.6;  // 100 BPM
constexpr double kBar = 4 * kBeat;
constexpr int kBars = 16;
constexpr double kLength = kBars * kBar;  // 38.4 s
constexpr double kTail = 3.0;

struct Chord {
  std::array<int, 4> pad;  // MIDI notes
  int bass;
  std::array<int, 4> arp;
};

inline const std::array<Chord, 4>& Progression() {
  static const std::array<Chord, 4> chords = {{
      {{60, 64, 67, 71}, 48, {72, 76, 79, 83}},  // Cmaj7
      {{57, 60, 64, 67}, 45, {69, 72, 76, 79}},  // Am7
      {{53, 57, 60, 64}, 41, {65, 69, 72, 76}},  // Fmaj7
      {{55, 59, 62, 64}, 43, {67, 71, 74, 79}},  // G6
  }};
  return chords;
}

struct MelodyNote {
  int bar;
  double beat, beats;
  int midi;
};

// Enters at bar 5 (index 4) after four bars of accompaniment only.
inline const std::vector<MelodyNote>& Melody() {
  static const std::vector<MelodyNote> notes = {
      {4, 0, 1.5, 76}, {4, 1.5, 0.5, 74}, {4, 2, 1, 72},     {4, 3, 1, 67},
      {5, 0, 1.5, 69}, {5, 1.5, 0.5, 72}, {5, 2, 2, 76},
      {6, 0, 1, 69},   {6, 1, 1, 72},     {6, 2, 1.5, 77},   {6, 3.5, 0.5, 76},
      {7, 0, 2, 74},   {7, 2, 1, 71},     {7, 3, 1, 67},
      {8, 0, 1.5, 79}, {8, 1.5, 0.5, 76}, {8, 2, 1, 72},     {8, 3, 1, 76},
      {9, 0, 1, 81},   {9, 1, 1, 79},     {9, 2, 2, 76},
      {10, 0, 1, 77},  {10, 1, 0.5, 76},  {10, 1.5, 0.5, 72}, {10, 2, 2, 69},
      {11, 0, 1, 71},  {11, 1, 1, 74},    {11, 2, 2, 79},
      {12, 0, 1, 76},  {12, 1, 1, 79},    {12, 2, 1.5, 84},  {12, 3.5, 0.5, 83},
      {13, 0, 2, 81},  {13, 2, 2, 76},
      {14, 0, 1, 77},  {14, 1, 1, 81},    {14, 2, 1, 79},    {14, 3, 1, 76},
      {15, 0, 3, 74},  {15, 3, 1, 71},
  };
  return notes;
}

inline double BarStart(int bar) { return bar * kBar; }

// Folds the part past the loop end back onto its start.
inline void WrapTail(Mono& bus, int loopSamples) {
  for (size_t i = static_cast<size_t>(loopSamples); i < bus.size(); ++i) bus[i - loopSamples] += bus[i];
  bus.resize(static_cast<size_t>(loopSamples));
}

// Feedback echo computed around the loop: two passes settle it so the seam holds no jump.
inline Mono CircularEcho(const Mono& dry, double delaySeconds, double feedback, double dampHz) {
  const int n = static_cast<int>(dry.size());
  const int d = SamplesFor(delaySeconds);
  Mono wet(dry.size(), 0.0);
  const double a = std::exp(-kTwoPi * dampHz / kRate);
  double lp = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < n; ++i) {
      const double back = wet[(i - d % n + n) % n];
      lp = (1 - a) * (dry[(i - d % n + n) % n] + feedback * back) + a * lp;
      wet[i] = lp;
    }
  }
  return wet;
}

}  // namespace music

inline Stereo MusicLoop() {
  using namespace music;
  const int loop = SamplesFor(kLength);
  const size_t total = static_cast<size_t>(loop + SamplesFor(kTail));
  Mono padL(total, 0.0), padR(total, 0.0), bass(total, 0.0), arpL(total, 0.0), arpR(total, 0.0), lead(total, 0.0),
      kick(total, 0.0), shaker(total, 0.0);
  Rng rng(0x5C12E100);

  const std::vector<Partial> padTone = {{1, 1}, {2, 0.22}, {3, 0.07}, {4, 0.03}};
  const std::vector<Partial> bassTone = {{1, 1, 0.8}, {2, 0.3, 0.3}, {3, 0.08, 0.15}};
  const std::vector<Partial> mallet = {{1, 1, 0.35}, {4, 0.2, 0.05}, {10, 0.04, 0.015}};
  const std::vector<Partial> keys = {{1, 1, 1.2}, {2, 0.35, 0.4}, {3, 0.1, 0.2}, {4, 0.05, 0.1}};
  const int quarterArp[] = {0, 2, 1, 3};
  const int eighthArpA[] = {0, 1, 2, 3, 2, 1, 2, 3};
  const int eighthArpB[] = {0, 2, 3, 2, 1, 2, 3, 2};

  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& c = Progression()[bar % 4];
    const double t0 = BarStart(bar);
    // Pad: each chord tone as a detuned pair spread left and right.
    for (int m : c.pad) {
      AddNote(padL, {.start = t0, .length = kBar - 0.1, .hz = MidiHz(m) * Cents(-5), .amp = 0.09, .attack = 0.6, .release = 0.9},
              padTone);
      AddNote(padR, {.start = t0, .length = kBar - 0.1, .hz = MidiHz(m) * Cents(5), .amp = 0.09, .attack = 0.6, .release = 0.9},
              padTone);
    }
    // Bass: root on 1, again on the "and" of 3, the fifth on 4.
    const double bassHits[][3] = {{0, 1.5, 0}, {2.5, 0.5, 0}, {3, 0.9, 7}};
    for (auto& h : bassHits)
      AddNote(bass, {.start = t0 + h[0] * kBeat, .length = h[1] * kBeat, .hz = MidiHz(c.bass + h[2]), .amp = 0.5,
                     .attack = 0.01, .release = 0.12},
              bassTone);
    // Arpeggio: quarter notes in the first four bars, eighths after, alternating sides.
    const bool sparse = bar < 4;
    const int steps = sparse ? 4 : 8;
    for (int s = 0; s < steps; ++s) {
      const int idx = sparse ? quarterArp[s] : (bar < 8 ? eighthArpA[s] : eighthArpB[s]);
      Mono& side = s % 2 ? arpR : arpL;
      AddNote(side, {.start = t0 + s * kBar / steps, .length = 0.4, .hz = MidiHz(c.arp[idx]), .amp = sparse ? 0.2 : 0.16,
                     .attack = 0.002, .release = 0.15},
              mallet);
    }
    // Kick on 1 and 3 once the melody is in; shaker on every eighth, leaning on the off-beats.
    if (bar >= 4) {
      for (int b : {0, 2}) {
        const int first = SamplesFor(t0 + b * kBeat);
        double phase = 0;
        for (int i = 0; i < SamplesFor(0.5); ++i) {
          const double t = static_cast<double>(i) / kRate;
          phase += kTwoPi * (48.0 + 47.0 * std::exp(-t / 0.04)) / kRate;
          kick[first + i] += 0.35 * Ramp(t, 0.002) * std::exp(-t / 0.15) * std::sin(phase);
        }
      }
    }
    for (int e = 0; e < 8; ++e) {
      const double level = (e % 2 ? 0.08 : 0.05) * (sparse ? 0.6 : 1.0);
      AddNoise(
          shaker, t0 + e * kBeat / 2, 0.2, rng, [](double) { return 7000.0; }, 0.7,
          [=](double t) { return level * Ramp(t, 0.004) * std::exp(-t / 0.035); }, true);
    }
  }
  for (const MelodyNote& n : Melody())
    AddNote(lead,
            {.start = BarStart(n.bar) + n.beat * kBeat, .length = n.beats * kBeat * 0.9, .hz = MidiHz(n.midi), .amp = 0.35,
             .attack = 0.008, .release = 0.25},
            keys);

  for (Mono* bus : {&padL, &padR, &bass, &arpL, &arpR, &lead, &kick, &shaker}) WrapTail(*bus, loop);

  Stereo mix{Mono(static_cast<size_t>(loop), 0.0), Mono(static_cast<size_t>(loop), 0.0)};
  MixPanned(mix, padL, -0.6);
  MixPanned(mix, padR, 0.6);
  MixPanned(mix, bass, 0.0);
  MixPanned(mix, arpL, -0.35);
  MixPanned(mix, arpR, 0.35);
  MixPanned(mix, lead, 0.1);
  MixPanned(mix, kick, 0.0);
  MixPanned(mix, shaker, 0.3);
  // Echoes of the mallets and the melody, at different delays per side for width.
  Mono sends(static_cast<size_t>(loop), 0.0);
  for (int i = 0; i < loop; ++i) sends[i] = arpL[i] + arpR[i] + 0.7 * lead[i];
  Mono echoL = CircularEcho(sends, 0.75 * kBeat, 0.3, 3500);
  Mono echoR = CircularEcho(sends, kBeat, 0.3, 3500);
  for (int i = 0; i < loop; ++i) {
    mix.left[i] += 0.22 * echoL[i];
    mix.right[i] += 0.22 * echoR[i];
  }
  return mix;
}

}  // namespace sfx
