#pragma once
// The save file's text: the store's fields as indented JSON, so a person can read and repair it.
//   {"saveObjects": [{"hash": 1594891052, "json": "{\"level\":3}"}, ...], "gameTime": 12.5,
//    "lastExitTime": "2024-05-01T10:00:00.000Z", "lastFlushTime": 40.0, "Time": 40.0}

#include <chrono>
#include <string>
#include <string_view>

#include "startup/save/global_save.h"

std::string SerializeGlobalSave(const GlobalSaveData& data);

// Parses a save file's text; false (with the reason in error) for anything that is not a complete
// save: bad JSON, a missing record array, or a field of the wrong type.
bool ParseGlobalSave(std::string_view text, GlobalSaveData& out, std::string& error);

// ISO-8601 in UTC with milliseconds: "2024-05-01T10:00:00.000Z".
std::string FormatUtcTime(std::chrono::system_clock::time_point time);
// Reads the form above (fraction and "Z" optional); false for anything else or a year outside
// 1900-2200.
bool ParseUtcTime(std::string_view text, std::chrono::system_clock::time_point& out);
