#pragma once
// Authored guide entries: which element to point at, the hole's shape and margin, the text, and how
// many completions retire the guide.

#include <string>
#include <vector>

#include "framework/save/serializable_dictionary.h"

enum class eGuideType { Rect = 0, Circle = 1 };

struct GuideData {
  std::string id;
  eGuideType guideType = eGuideType::Rect;
  float marginSize = 20;  // canvas units around the target
  int repeatTimes = 1;
  std::string textDialog;
  bool saveOnDone = false;
};

struct GuideDataSettings {
  std::vector<GuideData> settings;
  // Reads the authored list; false when the asset is missing or unreadable.
  static bool Load(const std::string& resourcePath, GuideDataSettings& out);
};

using GuideContentDictionary = SerializableDictionary<std::string, GuideData>;
