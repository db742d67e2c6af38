/*
 * Turns the command line into a CommandLine and writes the help, version and man page texts. One
 * table names each option, its argument and its help line; Parse looks arguments up in it, and
 * HelpText and ManPage print it. Parse reads from left to right and stops at the first error, then
 * checks the options that depend on each other once all are read.
 */
#include "startup/cli/options.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#ifndef SCREWS_VERSION
// Used when the build defines no version. A definition must be a quoted string, since it is joined
// to other strings below.
#define SCREWS_VERSION "0"
#endif

namespace cli {

namespace {
// An empty argument marks a switch. A new row also needs its own branch in Parse: without one the
// option is listed and accepted but has no effect.
constexpr OptionInfo kOptions[] = {
    {"--fullscreen", "", "start in fullscreen (F11 or Alt+Enter toggles it at any time)"},
    {"--size", "WxH", "window size in points (default: the largest 9:16 window the display holds)"},
    {"--data-dir", "DIR", "keep saves and preferences in DIR (default: ~/.local/share/screw-puzzle)"},
    {"--levels", "FILE", "play the level database FILE instead of the shipped levels"},
    {"--headless", "", "run without a window or sound on the virtual clock, then quit"},
    {"--frames", "N", "frames a headless run plays before it quits (default 300)"},
    {"--screenshot", "FILE", "after a headless run, write its last frame to the PNG FILE"},
    {"--record", "FILE", "play (in a window, or --headless with --frames) and record the session into FILE"},
    {"--replay", "FILE", "replay the recorded session FILE (in a window, or --headless)"},
    {"--check", "", "with --replay: exit 1 and name the first frame where the replay differs"},
    {"--ad-fault", "MODE", "make every test ad misbehave: none, no-fill, never, late, twice or fails-to-show"},
    {"--help", "", "show this help and quit"},
    {"--version", "", "show the version and quit"},
};

// The error text for --size spells this limit out, so the two must change together.
constexpr int kMaxSide = 16384;
constexpr int kMaxFrames = 100000000;

// A whole positive decimal number no larger than max; anything else (signs, spaces, trailing text) is
// refused.
bool PositiveInt(std::string_view text, int max, int& out) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number too large for int sets ec, and "12px" stops at the p, before the end of the text.
  // Leading zeros pass, so "007" is 7. The output is written only after every check.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  if (value <= 0 || value > max) return false;
  out = value;
  return true;
}

// Splits at the first x: "1080x1920" gives 1080 and 1920, while "10x20x30" fails because "20x30"
// is no number. When only the height is bad, w has already been written, so callers should not use
// it after a false.
bool WindowSize(std::string_view text, int& w, int& h) {
  size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  return PositiveInt(text.substr(0, x), kMaxSide, w) && PositiveInt(text.substr(x + 1), kMaxSide, h);
}

std::string Quoted(std::string_view value) { return "'" + std::string(value) + "'"; }

// roff treats a leading '.' or '\'' as a request and '\' and '-' specially.
std::string Roff(std::string_view text) {
  // Escapes character by character, so "--size" becomes "\-\-size" and prints as plain dashes.
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  // The zero-width \& moves the dot or quote away from the start of the line, where roff would
  // read it as a request.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}
}  // namespace

// The span points at a table with static storage, so it stays valid for the whole run.
std::span<const OptionInfo> AllOptions() { return kOptions; }

// The output is not reset first, and after a failure it keeps the options read before the bad one.
// When an option is repeated, its last value wins.
bool Parse(int argc, const char* const* argv, CommandLine& out, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::string_view name = arg;
    std::string_view inlineValue;
    bool hasInline = false;
    // Only the first '=' splits, so "--data-dir=a=b" gives the value "a=b". The views point into
    // argv; storing them in the string fields copies them.
    if (size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      inlineValue = arg.substr(eq + 1);
      hasInline = true;
    }
    // The short form is not in the table, so it is renamed before the lookup.
    if (name == "-h") name = "--help";
    const OptionInfo* option = nullptr;
    for (const OptionInfo& o : kOptions)
      if (name == o.name) option = &o;
    if (!option) {
      error = "unknown option " + Quoted(arg);
      return false;
    }
    const bool takesValue = option->argument[0] != '\0';
    // Tests hasInline rather than the value, so "--headless=" is refused as well as
    // "--headless=1".
    if (!takesValue && hasInline) {
      error = std::string(option->name) + " takes no value, got " + Quoted(inlineValue);
      return false;
    }
    std::string_view value = inlineValue;
    if (takesValue && !hasInline) {
      if (i + 1 >= argc) {
        error = std::string(option->name) + " needs a value (" + option->argument + ")";
        return false;
      }
      // The next argument is taken as the value even if it starts with dashes, and advancing i
      // keeps the loop from reading it again as an option.
      value = argv[++i];
    }
    // Always answers false, so a branch can set the error and leave Parse in one return.
    auto bad = [&](const char* expected) {
      error = std::string(option->name) + ": " + Quoted(value) + " is not " + expected;
      return false;
    };
    if (name == "--fullscreen") {
      out.fullscreen = true;
    } else if (name == "--size") {
      // Local variables keep a half-read size out of the result: "800x0" leaves both sides as they
      // were.
      int w = 0, h = 0;
      if (!WindowSize(value, w, h)) return bad("a window size WxH with both sides from 1 to 16384");
      out.width = w;
      out.height = h;
    } else if (name == "--data-dir") {
      if (value.empty()) return bad("a folder");
      out.dataDir = value;
    } else if (name == "--levels") {
      if (value.empty()) return bad("a file");
      out.levels = value;
    } else if (name == "--headless") {
      out.headless = true;
    } else if (name == "--frames") {
      // Zero is refused here, so a frames value of 0 can only mean that the option was not given.
      if (!PositiveInt(value, kMaxFrames, out.frames)) return bad("a number of frames above 0");
    } else if (name == "--screenshot") {
      if (value.empty()) return bad("a file");
      out.screenshot = value;
    } else if (name == "--record" || name == "--replay") {
      if (value.empty()) return bad("a session file");
      (name == "--record" ? out.record : out.replay) = value;
    } else if (name == "--check") {
      out.check = true;
    } else if (name == "--ad-fault") {
      if (!engine::ads::ParseFault(value, out.adFault)) return bad("none, no-fill, never, late, twice or fails-to-show");
    } else if (name == "--help") {
      out.help = true;
    } else if (name == "--version") {
      out.version = true;
    }
  }
  // These checks wait until the loop is done so that order does not matter: --check may come
  // before its --replay.
  if (!out.record.empty() && !out.replay.empty()) {
    error = "--record and --replay cannot be used together";
    return false;
  }
  if (out.check && out.replay.empty()) {
    error = "--check goes with --replay";
    return false;
  }
  return true;
}

std::string HelpText() {
  std::string text =
      "Usage: screws [OPTION]...\n"
      "Screw Puzzle: free the coloured planks by moving the screws that pin them.\n\n";
  // The widest left column is "--screenshot FILE" at 17 characters. "--size WxH" takes 10 and gets
  // 17 - 10 + 2 = 9 spaces, so the help texts line up. No left part is longer than width, so the
  // unsigned subtraction below cannot wrap.
  size_t width = 0;
  for (const OptionInfo& o : kOptions) width = std::max(width, std::strlen(o.name) + 1 + std::strlen(o.argument));
  for (const OptionInfo& o : kOptions) {
    std::string left = std::string(o.name) + (o.argument[0] ? std::string(" ") + o.argument : "");
    text += "  " + left + std::string(width - left.size() + 2, ' ') + o.help + "\n";
  }
  text += "\nSaves live in $XDG_DATA_HOME/screw-puzzle (else ~/.local/share/screw-puzzle).\n";
  return text;
}

std::string VersionText() { return std::string("screws (Screw Puzzle) ") + SCREWS_VERSION + "\n"; }

std::string ManPage() {
  std::string page = std::string(".TH SCREWS 6 \"\" \"Screw Puzzle ") + SCREWS_VERSION + "\" \"Games\"\n";
  page +=
      ".SH NAME\n"
      "screws \\- Screw Puzzle, a casual physics puzzle game\n"
      ".SH SYNOPSIS\n"
      ".B screws\n"
      "[\\fIOPTION\\fR]...\n"
      ".SH DESCRIPTION\n"
      "Coloured planks are pinned to a board by screws. Tap a screw to lift it and tap a free hole to\n"
      "drive it back in. A plank held by one screw swings, held by none it falls off the board. Clear\n"
      "every plank to win a level.\n"
      ".SH OPTIONS\n";
  // Each option becomes a .TP entry: the first line after it is the tag, the next its description.
  // .BI sets its arguments in turn bold and italic and joins them without a space, so the space is
  // kept inside the quoted name.
  for (const OptionInfo& o : kOptions) {
    if (o.argument[0])
      page += ".TP\n.BI \"" + Roff(o.name) + " \" " + Roff(o.argument) + "\n";
    else
      page += ".TP\n.B " + Roff(o.name) + "\n";
    // Table text goes through Roff because it is written as plain text; the fixed blocks around it
    // already carry their escapes.
    page += Roff(o.help) + "\n";
  }
  page +=
      ".SH FILES\n"
      ".TP\n"
      ".I $XDG_DATA_HOME/screw\\-puzzle/\n"
      "Saved progress (\\fIsave\\fR, with \\fIsave.bak\\fR) and preferences (\\fIprefs.sqlite\\fR).\n"
      "Without \\fBXDG_DATA_HOME\\fR the folder is \\fI~/.local/share/screw\\-puzzle/\\fR.\n"
      ".SH EXIT STATUS\n"
      "0 on success, 1 when the game cannot start, 2 for a bad command line.\n";
  return page;
}

}  // namespace cli
