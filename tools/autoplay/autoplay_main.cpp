// autoplay: plays levels of the real game headless and tells which were won.
//
//   autoplay [--levels A-B] [--seed N] [--data-dir DIR] [--screenshot-dir DIR] [--database PATH]
//   autoplay --stage LEVEL_FILE [--seed N]      (one level file, as the level generator's check)
//   autoplay ... --ads FILL [--ad-faults CHANCE]  (ads on: every unit fills at FILL, 0..1, and each load
//                                                 or show misbehaves with CHANCE; ads closed as a player)

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "tools/autoplay/autoplay.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: autoplay [--levels A-B] [--seed N] [--data-dir DIR] [--screenshot-dir DIR] [--database PATH]\n"
               "       autoplay --stage LEVEL_FILE [--seed N]\n"
               "       add --ads FILL [--ad-faults CHANCE] to play with ads\n");
  return 2;
}

bool Parse(int argc, char** argv, AutoplayOptions& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) return false;
    std::string v = argv[++i];
    if (a == "--levels") {
      char tail = 0;
      if (std::sscanf(v.c_str(), "%d-%d%c", &o.first, &o.last, &tail) == 2) continue;
      if (std::sscanf(v.c_str(), "%d%c", &o.first, &tail) != 1) return false;
      o.last = o.first;
    } else if (a == "--seed") {
      o.seed = std::strtoull(v.c_str(), nullptr, 10);
    } else if (a == "--data-dir") {
      o.dataDir = v;
    } else if (a == "--screenshot-dir") {
      o.screenshotDir = v;
    } else if (a == "--database") {
      o.databasePath = v;
    } else if (a == "--ads") {
      o.ads = true;
      o.adFill = std::strtof(v.c_str(), nullptr);
      if (o.adFill < 0 || o.adFill > 1) return false;
    } else if (a == "--ad-faults") {
      o.adFaults = std::strtof(v.c_str(), nullptr);
      if (o.adFaults < 0 || o.adFaults > 1) return false;
    } else if (a == "--stage") {
      o.stageFile = v;
    } else {
      return false;
    }
  }
  return o.first >= 1;
}

}  // namespace

int main(int argc, char** argv) {
  AutoplayOptions o;
  if (!Parse(argc, argv, o)) return Usage();
  engine::Log::SetEcho(std::getenv("AUTOPLAY_VERBOSE") != nullptr);
  return RunAutoplay(o, stdout);
}
