#pragma once
// Measurements of rendered sounds, shared by the tool's report and the tests that check its output.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/sfx/wav_file.h"

namespace sfx {

// One channel (or the mean of all) as floats in -1..1.
inline std::vector<double> Channel(const WavData& w, int channel = -1) {
  std::vector<double> out(static_cast<size_t>(w.Frames()));
  for (int i = 0; i < w.Frames(); ++i) {
    double v = 0;
    if (channel >= 0) {
      v = w.samples[static_cast<size_t>(i) * w.channels + channel];
    } else {
      for (int c = 0; c < w.channels; ++c) v += w.samples[static_cast<size_t>(i) * w.channels + c];
      v /= w.channels;
    }
    out[i] = v / 32768.0;
  }
  return out;
}

inline double PeakDbfs(const WavData& w) {
  int peak = 0;
  for (int16_t s : w.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak > 0 ? 20 * std::log10(peak / 32768.0) : -200.0;
}

// Mean sample value of every channel, as a fraction of full scale (the largest in magnitude).
inline double DcOffset(const WavData& w) {
  double worst = 0;
  for (int c = 0; c < w.channels; ++c) {
    double sum = 0;
    for (int i = 0; i < w.Frames(); ++i) sum += w.samples[static_cast<size_t>(i) * w.channels + c];
    worst = std::max(worst, std::fabs(sum / std::max(1, w.Frames()) / 32768.0));
  }
  return worst;
}

// Short-term loudness: RMS of the loudest window, dBFS.
inline double LoudestWindowDbfs(const WavData& w, double windowSeconds) {
  std::vector<double> x = Channel(w);
  const size_t win = std::max<size_t>(1, static_cast<size_t>(windowSeconds * w.sampleRate));
  double sum = 0, best = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    sum += x[i] * x[i];
    if (i >= win) sum -= x[i - win] * x[i - win];
    best = std::max(best, sum / static_cast<double>(std::min(win, i + 1)));
  }
  return best > 0 ? 10 * std::log10(best) : -200.0;
}

// Largest step between neighbouring samples of any channel, over the whole file, and across the loop
// seam (last frame to first).
inline double LargestStep(const WavData& w) {
  int worst = 0;
  for (int c = 0; c < w.channels; ++c)
    for (int i = 1; i < w.Frames(); ++i)
      worst = std::max(worst, std::abs(w.samples[static_cast<size_t>(i) * w.channels + c] -
                                       w.samples[static_cast<size_t>(i - 1) * w.channels + c]));
  return worst / 32768.0;
}
inline double SeamStep(const WavData& w) {
  int worst = 0;
  const size_t last = static_cast<size_t>(w.Frames() - 1) * w.channels;
  for (int c = 0; c < w.channels; ++c) worst = std::max(worst, std::abs(w.samples[last + c] - w.samples[c]));
  return worst / 32768.0;
}

// Level of the first and last samples of any channel, as a fraction of full scale.
inline double EdgeLevel(const WavData& w) {
  int worst = 0;
  const size_t last = static_cast<size_t>(w.Frames() - 1) * w.channels;
  for (int c = 0; c < w.channels; ++c)
    worst = std::max({worst, std::abs(static_cast<int>(w.samples[c])), std::abs(static_cast<int>(w.samples[last + c]))});
  return worst / 32768.0;
}

// Energy near a frequency in a window, by Goertzel (dB, relative).
inline double BandPowerDb(const std::vector<double>& x, size_t from, size_t length, double hz, int rate) {
  const double k = 2 * std::cos(6.283185307179586 * hz / rate);
  double s1 = 0, s2 = 0;
  for (size_t i = 0; i < length && from + i < x.size(); ++i) {
    // Hann window keeps neighbouring bands apart.
    const double win = 0.5 - 0.5 * std::cos(6.283185307179586 * i / (length - 1));
    const double s = x[from + i] * win + k * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  const double p = s1 * s1 + s2 * s2 - k * s1 * s2;
  return p > 1e-20 ? 10 * std::log10(p) : -200.0;
}

// A text spectrogram: one row per octave band (high at the top), one column per time slice, shade by
// level relative to the loudest cell.
inline std::string Spectrogram(const WavData& w, int columns) {
  static const double bands[] = {16000, 8000, 4000, 2000, 1000, 500, 250, 125};
  static const char* labels[] = {"16k", " 8k", " 4k", " 2k", " 1k", "500", "250", "125"};
  const char* shades = " .:-=+*#%@";
  std::vector<double> x = Channel(w);
  const size_t win = 2048;
  std::vector<std::vector<double>> cells(8, std::vector<double>(static_cast<size_t>(columns), -200.0));
  double top = -200;
  for (int col = 0; col < columns; ++col) {
    const size_t centre = static_cast<size_t>((col + 0.5) * x.size() / columns);
    const size_t from = centre > win / 2 ? centre - win / 2 : 0;
    for (int b = 0; b < 8; ++b) {
      double sum = 0;
      for (double f : {bands[b] / 1.26, bands[b], bands[b] * 1.26}) sum += std::pow(10, BandPowerDb(x, from, win, f, w.sampleRate) / 10);
      cells[b][col] = 10 * std::log10(sum + 1e-30);
      top = std::max(top, cells[b][col]);
    }
  }
  std::string out;
  for (int b = 0; b < 8; ++b) {
    out += std::string(labels[b]) + " |";
    for (int col = 0; col < columns; ++col) {
      // 6 dB per shade: 54 dB of range.
      int level = static_cast<int>((cells[b][col] - top + 54) / 6);
      out += shades[std::clamp(level, 0, 9)];
    }
    out += "|\n";
  }
  return out;
}

}  // namespace sfx
