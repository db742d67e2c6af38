#pragma once
// The version of the game this build is. A recorded session names it, and another build refuses the
// file: a change that alters the game's course comes with a new version and re-recorded sessions.

inline const char* BuildVersion() {
#ifdef SCREWS_VERSION
  return SCREWS_VERSION;
#else
  return "0.1.0";
#endif
}
