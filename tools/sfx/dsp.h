#pragma once
// Building blocks of the game's sounds: a seeded noise source, a state-variable filter, additive notes
// with per-partial envelopes, and the finishing steps (DC removal, edge fades, peak normalisation).
// Everything is double precision and free of library randomness, so a render is bit-exact every run.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace sfx {

constexpr int kRate = 44100;
constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr double kPi = kTwoPi / 2;

using Mono = std::vector<double>;
struct Stereo {
  Mono left, right;
};

inline int SamplesFor(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }
inline double DbToGain(double db) { return std::pow(10.0, db / 20.0); }
inline double GainToDb(double g) { return g > 0 ? 20.0 * std::log10(g) : -200.0; }
inline double MidiHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }
inline double Cents(double cents) { return std::pow(2.0, cents / 1200.0); }

// xorshift64*: fixed sequence for a seed, unlike the standard distributions.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  double Next() {
    s_ ^= s_ >> 12;
    s_ ^= s_ << 25;
    s_ ^= s_ >> 27;
    return static_cast<double>((s_ * 0x2545F4914F6CDD1Dull) >> 11) / 9007199254740992.0;
  }
  double Bipolar() { return Next() * 2.0 - 1.0; }

 private:
  uint64_t s_;
};

// Zero-delay-feedback state-variable filter: stable while its cutoff moves every sample.
class Svf {
 public:
  struct Out {
    double low, band, high;
  };
  Out Process(double x, double cutoffHz, double q) {
    cutoffHz = std::clamp(cutoffHz, 10.0, kRate * 0.45);
    const double g = std::tan(kPi * cutoffHz / kRate);
    const double k = 1.0 / std::max(q, 0.05);
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = x - ic2_;
    const double v1 = a1 * ic1_ + a2 * v3;
    const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    // The band output is scaled by k so its peak gain is 1 whatever the Q.
    return {v2, k * v1, x - k * v1 - v2};
  }

 private:
  double ic1_ = 0, ic2_ = 0;
};

// Raised-cosine ramp 0 → 1 over [0, length].
inline double Ramp(double t, double length) {
  if (t <= 0) return 0;
  if (t >= length) return 1;
  return 0.5 - 0.5 * std::cos(kPi * t / length);
}

// One partial of an additive tone: frequency ratio, level, exponential decay time (0 = none) and the
// time it takes to come in (brass-like tones bring their upper partials in late).
struct Partial {
  double ratio;
  double amp;
  double decay = 0;
  double attack = 0;
};

struct Note {
  double start = 0;   // seconds
  double length = 0;  // until the release begins
  double hz = 440;
  double amp = 1;
  double attack = 0.005;
  double release = 0.05;
  double bendCents = 0;  // glide over the held part, linear in cents
  double vibratoHz = 0;
  double vibratoCents = 0;
  double vibratoDelay = 0;
  double pan = 0;  // -1 .. 1, used by stereo renders
};

// Frequency multiplier of the note at time t after its start.
inline double PitchFactor(const Note& n, double t) {
  double cents = n.length > 0 ? n.bendCents * std::clamp(t / n.length, 0.0, 1.0) : 0.0;
  if (n.vibratoHz > 0 && t > n.vibratoDelay)
    cents += n.vibratoCents * Ramp(t - n.vibratoDelay, 0.2) * std::sin(kTwoPi * n.vibratoHz * (t - n.vibratoDelay));
  return Cents(cents);
}

// Adds the note into out (mono), sample accurate, skipping partials above the audible band.
inline void AddNote(Mono& out, const Note& n, const std::vector<Partial>& partials) {
  const int first = SamplesFor(n.start);
  const int count = SamplesFor(n.length + n.release);
  std::vector<double> phase(partials.size(), 0.0);
  for (int i = 0; i < count; ++i) {
    const int idx = first + i;
    if (idx < 0) continue;
    if (idx >= static_cast<int>(out.size())) break;
    const double t = static_cast<double>(i) / kRate;
    double env = Ramp(t, n.attack);
    if (t > n.length) env *= 1.0 - Ramp(t - n.length, n.release);
    const double hz = n.hz * PitchFactor(n, t);
    double v = 0;
    for (size_t p = 0; p < partials.size(); ++p) {
      const Partial& pa = partials[p];
      const double f = hz * pa.ratio;
      phase[p] += kTwoPi * f / kRate;
      if (f > kRate * 0.45) continue;
      double a = pa.amp;
      if (pa.decay > 0) a *= std::exp(-t / pa.decay);
      if (pa.attack > 0) a *= 1.0 - std::exp(-t / pa.attack);
      v += a * std::sin(phase[p]);
    }
    out[idx] += n.amp * env * v;
  }
}

// Filtered noise burst: the filter centre and the level follow functions of the time since start.
inline void AddNoise(Mono& out, double start, double length, Rng& rng, const std::function<double(double)>& centreHz,
                     double q, const std::function<double(double)>& level, bool highPass = false) {
  Svf f;
  const int first = SamplesFor(start);
  const int count = SamplesFor(length);
  for (int i = 0; i < count; ++i) {
    const int idx = first + i;
    if (idx >= static_cast<int>(out.size())) break;
    const double t = static_cast<double>(i) / kRate;
    auto o = f.Process(rng.Bipolar(), centreHz(t), q);
    if (idx >= 0) out[idx] += level(t) * (highPass ? o.high : o.band);
  }
}

inline double Peak(const Mono& s) {
  double p = 0;
  for (double v : s) p = std::max(p, std::fabs(v));
  return p;
}

inline void RemoveDc(Mono& s) {
  if (s.empty()) return;
  double mean = 0;
  for (double v : s) mean += v;
  mean /= static_cast<double>(s.size());
  for (double& v : s) v -= mean;
}

// Short raised-cosine fades so neither end starts or stops on a step.
inline void FadeEdges(Mono& s, double inSeconds, double outSeconds) {
  const int n = static_cast<int>(s.size());
  const int in = std::min(n, SamplesFor(inSeconds));
  const int out = std::min(n, SamplesFor(outSeconds));
  for (int i = 0; i < in; ++i) s[i] *= Ramp(static_cast<double>(i) / kRate, inSeconds);
  for (int i = 0; i < out; ++i) s[n - 1 - i] *= Ramp(static_cast<double>(i) / kRate, outSeconds);
}

inline void Scale(Mono& s, double gain) {
  for (double& v : s) v *= gain;
}

// Constant-power pan of a mono bus into a stereo mix.
inline void MixPanned(Stereo& mix, const Mono& bus, double pan, double gain = 1.0) {
  const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * kPi / 4;
  const double l = std::cos(angle) * gain * std::sqrt(2.0), r = std::sin(angle) * gain * std::sqrt(2.0);
  for (size_t i = 0; i < bus.size() && i < mix.left.size(); ++i) {
    mix.left[i] += l * bus[i];
    mix.right[i] += r * bus[i];
  }
}

}  // namespace sfx
