// Renders the game's sounds into WAV files: sfx_synth [--out DIR] [--summary]

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "tools/sfx/analysis.h"
#include "tools/sfx/catalog.h"

namespace {

// Measures the samples in memory rather than reading the file back; the hash covers the encoded
// WAV bytes, so a changed hash between runs means the render changed.
void Report(const std::string& name, const sfx::WavData& w, bool spectrogram) {
  std::printf("%-22s %5.2f s  %d ch  peak %6.1f dBFS  loudest 50 ms %6.1f dBFS  dc %.5f  hash %016llx\n", name.c_str(),
              w.Seconds(), w.channels, sfx::PeakDbfs(w), sfx::LoudestWindowDbfs(w, 0.05), sfx::DcOffset(w),
              static_cast<unsigned long long>(sfx::Hash(w)));
  // Over the 38.4 s music loop, 48 columns make each one stand for 0.8 s.
  if (spectrogram) std::printf("%s\n", sfx::Spectrogram(w, 48).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::string outDir = std::string(SFX_DEFAULT_OUT);
  bool summary = false;
  for (int i = 1; i < argc; ++i) {
    // A trailing --out with no directory after it fails this test and ends in the usage message
    // and exit code 2.
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      outDir = argv[++i];
    } else if (std::strcmp(argv[i], "--summary") == 0) {
      summary = true;
    } else {
      std::fprintf(stderr, "usage: sfx_synth [--out DIR] [--summary]\n");
      return 2;
    }
  }
  std::error_code ec;
  // Passing ec keeps a failure here from throwing, so the run carries on to the writes.
  std::filesystem::create_directories(outDir, ec);
  int failures = 0;
  auto write = [&](const std::string& file, const sfx::WavData& w) {
    const std::string path = (std::filesystem::path(outDir) / file).string();
    // A failed write is only counted, so the remaining sounds are still rendered and reported, and
    // the exit code becomes 1.
    if (!sfx::WriteWav(path, w)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      ++failures;
    }
    Report(file, w, summary);
  };
  for (const sfx::EffectRecipe& e : sfx::Effects()) write(e.file, sfx::FinishEffect(e));
  write(sfx::kMusicFile, sfx::FinishMusic());
  return failures == 0 ? 0 : 1;
}
