/*
 * Returns the build's SCREWS_VERSION, or "0" without one.
 */
#include "reporting/report/app_identity.h"

#ifndef SCREWS_VERSION
#define SCREWS_VERSION "0"
#endif

std::string AppVersion() { return SCREWS_VERSION; }
