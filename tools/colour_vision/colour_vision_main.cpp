// colour_vision PICTURE.png...      writes PICTURE.protanopia.png and PICTURE.deuteranopia.png
// colour_vision --layers ART        prints how far apart the skin's first eight layers look to each
//                                   viewer, and exits 1 when two of them cannot be told apart

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/runtime.h"
#include "engine/render/texture.h"
#include "puzzle/skins/default_skin.h"
#include "tests/support/colour_vision.h"
#include "tests/support/test_runtime.h"

using namespace engine;
using colour_vision::Deficiency;

namespace {

// Returns the exit code for main: 2 for an unknown art name, 1 when a pair is confused, else 0.
int Layers(const std::string& art) {
  PlanksSkinDataRef skin = PlankSkinByStyle(art);
  if (!skin) {
    std::fprintf(stderr, "no plank skin art named %s\n", art.c_str());
    return 2;
  }
  int confused = 0;
  for (Deficiency d : {Deficiency::Protanopia, Deficiency::Deuteranopia}) {
    std::printf("%s (colour distance / pattern distance; x = cannot be told apart)\n", colour_vision::Name(d));
    std::vector<TexturePtr> seen;
    // Each tile is simulated once per viewer and kept, since every layer takes part in seven
    // comparisons.
    for (int layer = 0; layer < 8; ++layer) seen.push_back(colour_vision::Simulate(*colour_vision::LayerTile(*skin, layer), d));
    for (int a = 0; a < 8; ++a)
      for (int b = a + 1; b < 8; ++b) {
        auto s = colour_vision::Compare(*seen[a], *seen[b]);
        bool apart = colour_vision::Distinguishable(s);
        // The bool adds 0 or 1, so a pair confused by both viewers counts twice; the exit code
        // only asks whether the sum is zero.
        confused += !apart;
        std::printf("  layers %d-%d: %5.1f / %4.1f %s\n", a, b, s.colourDistance, s.patternDistance, apart ? "" : "x");
      }
  }
  return confused ? 1 : 0;
}
}  // namespace

int main(int argc, char** argv) {
  // Declared ahead of both modes, so it outlives the textures they hold.
  Runtime runtime(testing_support::VirtualOptions());
  if (argc == 3 && std::strcmp(argv[1], "--layers") == 0) return Layers(argv[2]);
  // A --layers call with a missing or extra argument also ends here, because of its leading dash.
  if (argc < 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: colour_vision PICTURE.png... | colour_vision --layers ART\n");
    return 2;
  }
  int failed = 0;
  for (int i = 1; i < argc; ++i) {
    std::string in = argv[i];
    TexturePtr picture = Texture::Load(in);
    if (!picture) {
      // A picture that fails to load is counted and skipped; the rest are still converted, and the
      // exit code becomes 1.
      ++failed;
      continue;
    }
    // "shot.png" gives the stem "shot"; a name without that ending, or just ".png", is kept whole.
    std::string stem = in.size() > 4 && in.ends_with(".png") ? in.substr(0, in.size() - 4) : in;
    for (Deficiency d : {Deficiency::Protanopia, Deficiency::Deuteranopia}) {
      std::string out = stem + "." + colour_vision::Name(d) + ".png";
      if (!colour_vision::Simulate(*picture, d)->SavePng(out)) ++failed;
      else std::printf("%s\n", out.c_str());
    }
  }
  return failed ? 1 : 0;
}
