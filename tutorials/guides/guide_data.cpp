/*
 * Loads the authored guide list from a JSON asset into GuideDataSettings, one GuideData per node
 * in file order.
 */
#include "tutorials/guides/guide_data.h"

#include "engine/data/data_file.h"
#include "engine/platform/asset_path.h"
#include "engine/storage/file_io.h"

bool GuideDataSettings::Load(const std::string& resourcePath, GuideDataSettings& out) {
  // Resources are assets named by path without their extension.
  std::string path = engine::AssetPath(resourcePath + ".json");
  if (!engine::FileExists(path)) return false;
  engine::DataFile file = engine::DataFile::Load(path);
  if (!file.Ok()) return false;
  const nlohmann::json* list = file.Array(file.Root(), "", "settings", true);
  if (!list) return false;
  // The old entries are dropped only once the new list has been found, so a false return leaves
  // out untouched.
  out.settings.clear();
  for (const auto& node : *list) {
    GuideData g;
    int type = 0;
    file.Read(node, "settings", "id", g.id, true);
    file.Read(node, "settings", "guideType", type);
    // Only 1 selects the circle; any other number becomes a rectangle.
    g.guideType = type == 1 ? eGuideType::Circle : eGuideType::Rect;
    file.Read(node, "settings", "marginSize", g.marginSize);
    file.Read(node, "settings", "repeatTimes", g.repeatTimes);
    file.Read(node, "settings", "textDialog", g.textDialog);
    file.Read(node, "settings", "saveOnDone", g.saveOnDone);
    out.settings.push_back(std::move(g));
  }
  return true;
}
