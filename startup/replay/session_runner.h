#pragma once
// `screws --record FILE` and `screws --replay FILE [--check]`: the game run from a fresh data folder
// on the virtual clock, recorded into a session file or played back from one.

#include <cstdint>
#include <cstdio>
#include <string>

struct SessionCommand {
  std::string record;
  std::string replay;
  // Replay: a difference from the recording is a failure (exit status 1).
  bool check = false;
  bool headless = false;
  // Recording: stop after this many frames (0: when the window closes; a headless run needs it).
  int frames = 0;
  // The last frame as a PNG.
  std::string screenshot;
  std::string levels;
  int width = 720;
  int height = 1280;

  bool Active() const { return !record.empty() || !replay.empty(); }
};

// Runs the command; answers the exit status (0 done, 1 the replay differs under --check or a file
// cannot be written, 2 a session file is refused or the command is incomplete).
int RunSession(const SessionCommand& command, std::FILE* out);
