#pragma once
// The game's command line: one table of options that the parser, --help, the README and the man page
// all come from.

#include <span>
#include <string>

#include "engine/ads/ad_network.h"

namespace cli {

struct OptionInfo {
  const char* name;      // "--size"
  const char* argument;  // "WxH", or empty for a switch
  const char* help;      // one line
};

// Every option, in the order --help lists them.
std::span<const OptionInfo> AllOptions();

struct CommandLine {
  bool fullscreen = false;
  // Window size in points; 0 x 0 fits a 9:16 window to the display.
  int width = 0;
  int height = 0;
  std::string dataDir;
  std::string levels;
  bool headless = false;
  int frames = 0;  // 0: the headless default
  std::string screenshot;
  // Recorded sessions: at most one of record and replay; check only with replay.
  std::string record;
  std::string replay;
  bool check = false;
  // A fault forced on every ad unit, for trying the game against a misbehaving network.
  engine::ads::AdFault adFault = engine::ads::AdFault::None;
  bool help = false;
  bool version = false;
};

// Reads argv into out. On a bad command line it answers false and error names the option and the
// value it could not use. Values follow their option as the next argument or after '='.
bool Parse(int argc, const char* const* argv, CommandLine& out, std::string& error);

// The --help text, the --version line and the man page (roff, section 6), all built from the table.
std::string HelpText();
std::string VersionText();
std::string ManPage();

}  // namespace cli
