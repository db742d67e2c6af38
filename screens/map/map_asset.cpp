/*
 * Turns the authored JSON into a MapAsset: the shared scroll limits first, then one template for
 * each usable entry of "chunks". A bad colour, point or template costs only that piece, and
 * loading goes on with the rest. The caller gets an asset in every case; when the file cannot be
 * used its chunk list is empty, which MapBehavior::Show checks before it opens the map.
 */
#include "screens/map/map_asset.h"

#include "engine/core/log.h"
#include "engine/data/data_file.h"

using engine::Color;
using engine::Vec2;

namespace {

// The text must be seven characters with a leading '#', so "#8FD16A" becomes 0x8FD16A.
Color ReadColour(const engine::DataFile& f, const nlohmann::json& node, const char* where, const char* field, Color fallback) {
  std::string text;
  if (!f.Read(node, where, field, text)) return fallback;
  if (text.size() != 7 || text[0] != '#') {
    engine::Log::Warning("[Map]: " + f.Name() + ": " + where + "." + field + " is not a #RRGGBB colour");
    return fallback;
  }
  // std::stoul throws when no hex digit comes first, as in "#zzzzzz"; catching it keeps one bad
  // colour from ending the load.
  try {
    return Color::Hex(static_cast<uint32_t>(std::stoul(text.substr(1), nullptr, 16)));
  } catch (const std::exception&) {
    engine::Log::Warning("[Map]: " + f.Name() + ": " + where + "." + field + " is not a #RRGGBB colour");
    return fallback;
  }
}

}  // namespace

MapAsset MapAsset::Load(const std::string& assetPath) {
  MapAsset asset;
  engine::DataFile f = engine::DataFile::Load(assetPath);
  const nlohmann::json& root = f.Root();
  if (!f.Ok() || !root.is_object()) return asset;
  f.Read(root, "map", "adjustForWideScreenes", asset.data.adjustForWideScreenes);
  f.Read(root, "map", "currentLevelVerticalOffset", asset.data.currentLevelVerticalOffset);
  f.Read(root, "map", "firstChunkMaxLevelVerticalOffset", asset.data.firstChunkMaxLevelVerticalOffset);
  f.Read(root, "map", "lastLevelVerticalOffset", asset.data.lastLevelVerticalOffset);
  if (!root.contains("chunks") || !root["chunks"].is_array()) {
    engine::Log::Error("[Map]: " + f.Name() + ": no chunk templates");
    return asset;
  }
  for (const nlohmann::json& node : root["chunks"]) {
    if (!node.is_object()) continue;
    MapChunkTemplate t;
    f.Read(node, "chunk", "name", t.name);
    f.Read(node, "chunk", "height", t.height, true);
    t.groundBottom = ReadColour(f, node, "chunk", "groundBottom", Color::Hex(0x8FD16A));
    // Each of these falls back on a colour read before it, so the order matters: a template with
    // only groundBottom gets one flat colour for ground, groundTop and patch.
    t.ground = ReadColour(f, node, "chunk", "ground", t.groundBottom);
    t.groundTop = ReadColour(f, node, "chunk", "groundTop", t.ground);
    t.patch = ReadColour(f, node, "chunk", "patch", t.ground);
    t.road = ReadColour(f, node, "chunk", "road", Color::Hex(0xF3DFAE));
    t.roadEdge = ReadColour(f, node, "chunk", "roadEdge", Color::Hex(0xC9A66B));
    if (node.contains("levels") && node["levels"].is_array())
      for (const nlohmann::json& p : node["levels"])
        if (p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number())
          t.levels.push_back({p[0].get<float>(), p[1].get<float>()});
    if (node.contains("decorations") && node["decorations"].is_array())
      for (const nlohmann::json& d : node["decorations"]) {
        MapDecoration deco;
        f.Read(d, "decoration", "kind", deco.kind);
        f.Read(d, "decoration", "x", deco.at.x);
        f.Read(d, "decoration", "y", deco.at.y);
        f.Read(d, "decoration", "size", deco.size);
        if (!deco.kind.empty()) t.decorations.push_back(deco);
      }
    if (node.contains("scatter") && node["scatter"].is_object()) {
      const nlohmann::json& s = node["scatter"];
      f.Read(s, "scatter", "seed", t.scatterSeed);
      f.Read(s, "scatter", "count", t.scatterCount);
      if (s.contains("kinds") && s["kinds"].is_array())
        for (const nlohmann::json& k : s["kinds"])
          if (k.is_string()) t.scatterKinds.push_back(k.get<std::string>());
    }
    // The map indexes a template's levels and divides by the summed heights, so neither may be
    // missing.
    if (t.levels.empty() || t.height < 100) {
      engine::Log::Error("[Map]: " + f.Name() + ": chunk template '" + t.name + "' has no levels or no height");
      continue;
    }
    // Both lists share one index, the template id, so they grow together and only after the check
    // above. The count is read before the move empties t.
    asset.data.chunkLevelCounts.push_back(static_cast<int>(t.levels.size()));
    asset.chunks.push_back(std::move(t));
  }
  return asset;
}
