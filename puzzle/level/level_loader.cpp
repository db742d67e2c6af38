#include "puzzle/level/level_loader.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"
#include "engine/platform/asset_path.h"
#include "puzzle/level/board_geometry.h"
#include "puzzle/level/plank_shapes.h"

using nlohmann::json;
using engine::Vec2;
using engine::Vec3;

namespace {

// Collects errors with the location prefix "<file>: level <n>, stage <s>, <item>: <reason>".
struct Where {
  const std::string& file;
  int level;
  std::vector<std::string>& errors;
  bool failed = false;
  void Add(int stage, const std::string& item, const std::string& reason) {
    std::string line = file + ": level " + std::to_string(level);
    if (stage >= 0) line += ", stage " + std::to_string(stage);
    if (!item.empty()) line += ", " + item;
    line += ": " + reason;
    errors.push_back(line);
    failed = true;
  }
};

bool ReadNumber(const json& v, float& out) {
  if (!v.is_number()) return false;
  double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > 1e6) return false;
  out = static_cast<float>(d);
  return true;
}

bool ReadVec3(const json& node, const char* field, Vec3& out, bool required, Where& w, int stage,
              const std::string& item) {
  auto it = node.find(field);
  if (it == node.end()) {
    if (required) w.Add(stage, item, std::string("'") + field + "' is missing");
    return false;
  }
  const json& v = *it;
  if (!v.is_array() || v.size() < 2 || v.size() > 3) {
    w.Add(stage, item, std::string("'") + field + "' must be an array of 2 or 3 numbers");
    return false;
  }
  float f[3] = {0, 0, 0};
  for (size_t i = 0; i < v.size(); ++i) {
    if (!ReadNumber(v[i], f[i])) {
      w.Add(stage, item, std::string("'") + field + "' holds a value that is not a finite number");
      return false;
    }
  }
  out = {f[0], f[1], f[2]};
  return true;
}

template <class T>
bool ReadToggle(const json& node, const char* field, ToggleType<T>& out, Where& w, int stage) {
  auto it = node.find(field);
  if (it == node.end()) return true;
  if (!it->is_object()) {
    w.Add(stage, field, "must be an object {\"enabled\": bool, \"value\": number}");
    return false;
  }
  if (auto e = it->find("enabled"); e != it->end()) {
    if (!e->is_boolean()) {
      w.Add(stage, field, "'enabled' must be true or false");
      return false;
    }
    out.enabled = e->get<bool>();
  }
  if (auto v = it->find("value"); v != it->end()) {
    float f = 0;
    if (!ReadNumber(*v, f)) {
      w.Add(stage, field, "'value' is not a finite number");
      return false;
    }
    out.value = static_cast<T>(f);
  }
  return true;
}

PlankPose PoseOf(const PlankLevelData& p) {
  return {p.position.xy(), p.rotation.z, {p.scale.x, p.scale.y}};
}

void ParseStage(const json& node, int s, StageData& stage, Where& w) {
  if (!node.is_object()) {
    w.Add(s, "", "a stage must be an object");
    return;
  }
  if (!ReadToggle(node, "timerOverride", stage.timerOverride, w, s)) return;
  if (auto it = node.find("holePositions"); it != node.end()) {
    if (!it->is_array()) {
      w.Add(s, "holePositions", "must be an array");
    } else {
      for (size_t i = 0; i < it->size(); ++i) {
        const json& h = (*it)[i];
        std::string item = "hole " + std::to_string(i);
        if (!h.is_object()) {
          w.Add(s, item, "must be an object");
          continue;
        }
        HoleData hole;
        if (!ReadVec3(h, "position", hole.position, true, w, s, item)) continue;
        if (auto hs = h.find("hasScrew"); hs != h.end()) {
          if (!hs->is_boolean()) {
            w.Add(s, item, "'hasScrew' must be true or false");
            continue;
          }
          hole.hasScrew = hs->get<bool>();
        }
        stage.holePositions.push_back(hole);
      }
    }
  }
  auto planks = node.find("planksData");
  if (planks == node.end() || !planks->is_array()) {
    w.Add(s, "planksData", "must be an array of planks");
    return;
  }
  for (size_t i = 0; i < planks->size(); ++i) {
    const json& p = (*planks)[i];
    std::string item = "plank " + std::to_string(i);
    if (!p.is_object()) {
      w.Add(s, item, "must be an object");
      continue;
    }
    PlankLevelData plank;
    auto type = p.find("plankType");
    std::optional<PlankType> t;
    if (type != p.end() && type->is_string()) t = ParsePlankType(type->get<std::string>());
    if (type != p.end() && type->is_number_integer()) t = PlankTypeFromInt(type->get<int>());
    if (!t) {
      w.Add(s, item, "unknown plank type " + (type == p.end() ? std::string("(missing)") : type->dump()));
      continue;
    }
    plank.plankType = *t;
    if (auto l = p.find("plankLayer"); l != p.end()) {
      if (!l->is_number_integer() || l->get<int>() < 0 || l->get<int>() > 32) {
        w.Add(s, item, "'plankLayer' must be an integer from 0 to 32");
        continue;
      }
      plank.plankLayer = l->get<int>();
    }
    if (!ReadVec3(p, "position", plank.position, true, w, s, item)) continue;
    ReadVec3(p, "rotation", plank.rotation, false, w, s, item);
    ReadVec3(p, "scale", plank.scale, false, w, s, item);
    if (auto holes = p.find("screwsPositions"); holes != p.end()) {
      if (!holes->is_array()) {
        w.Add(s, item, "'screwsPositions' must be an array");
        continue;
      }
      for (size_t k = 0; k < holes->size(); ++k) {
        json wrap = {{"hole", (*holes)[k]}};
        Vec3 v;
        if (ReadVec3(wrap, "hole", v, true, w, s, item + " hole " + std::to_string(k))) plank.screwsPositions.push_back(v);
      }
    }
    stage.planksData.push_back(plank);
  }
}

}  // namespace

bool ValidateLevel(const LevelData& level, const std::string& file, int levelNumber, std::vector<std::string>& errors) {
  Where w{file, levelNumber, errors};
  if (level.stages.empty()) w.Add(-1, "", "the level has no stages");
  for (size_t s = 0; s < level.stages.size(); ++s) {
    const StageData& st = level.stages[s];
    int si = static_cast<int>(s);
    if (st.planksData.empty()) w.Add(si, "", "the stage has no planks");
    if (st.timerOverride.enabled && !(st.timerOverride.value > 0)) w.Add(si, "timerOverride", "must be above 0 s");
    for (size_t i = 0; i < st.holePositions.size(); ++i)
      for (size_t j = i + 1; j < st.holePositions.size(); ++j)
        if (Vec2::Distance(st.holePositions[i].position.xy(), st.holePositions[j].position.xy()) < kHoleMatchDistance)
          w.Add(si, "holes " + std::to_string(i) + " and " + std::to_string(j), "two holes on one spot");
    for (size_t i = 0; i < st.holePositions.size(); ++i) {
      Vec2 p = st.holePositions[i].position.xy();
      if (p.x < kBoardMin.x || p.y < kBoardMin.y || p.x > kBoardMax.x || p.y > kBoardMax.y)
        w.Add(si, "hole " + std::to_string(i), "off the board");
    }
    for (size_t i = 0; i < st.planksData.size(); ++i) {
      const PlankLevelData& p = st.planksData[i];
      const PlankShape& shape = ShapeOf(p.plankType);
      PlankPose pose = PoseOf(p);
      std::string item = "plank " + std::to_string(i) + " (" + std::string(PlankTypeName(p.plankType)) + ")";
      if (p.scale.x <= 0 || p.scale.y <= 0) w.Add(si, item, "scale must be above 0");
      Vec2 lo, hi;
      ShapeWorldBounds(shape, pose, lo, hi);
      if (lo.x < kBoardMin.x - 1e-3f || lo.y < kBoardMin.y - 1e-3f || hi.x > kBoardMax.x + 1e-3f ||
          hi.y > kBoardMax.y + 1e-3f)
        w.Add(si, item, "off the board");
      for (size_t k = 0; k < p.screwsPositions.size(); ++k) {
        // The hole's unscaled offset must land on the scaled shape.
        if (!ShapeContains(shape, {{0, 0}, 0, {p.scale.x, p.scale.y}}, p.screwsPositions[k].xy()))
          w.Add(si, item + " hole " + std::to_string(k), "the hole is not on the plank");
      }
    }
    for (size_t i = 0; i < st.holePositions.size(); ++i) {
      if (!st.holePositions[i].hasScrew) continue;
      Vec2 at = st.holePositions[i].position.xy();
      bool pins = false;
      for (const auto& p : st.planksData) {
        // Holes sit at their unscaled offsets from the plank's centre, whatever its scale.
        PlankPose holeFrame{p.position.xy(), p.rotation.z, {1, 1}};
        for (const auto& h : p.screwsPositions)
          if (Vec2::Distance(holeFrame.ToWorld(h.xy()), at) <= kHoleMatchDistance) pins = true;
      }
      if (!pins) w.Add(si, "screw in hole " + std::to_string(i), "the screw pins no plank");
    }
  }
  return !w.failed;
}

bool ParseLevel(const std::string& file, int levelNumber, const std::string& text, LevelData& out,
                std::vector<std::string>& errors) {
  Where w{file, levelNumber, errors};
  json root = json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    w.Add(-1, "", "not a valid JSON object");
    return false;
  }
  LevelData level;
  level.sourceName = file;
  if (auto r = root.find("useInRandomizer"); r != root.end()) {
    if (!r->is_boolean())
      w.Add(-1, "useInRandomizer", "must be true or false");
    else
      level.useInRandomizer = r->get<bool>();
  }
  ReadToggle(root, "overrideLevelReward", level.overrideLevelReward, w, -1);
  for (const char* f : {"invalidStageIndex", "presentHolesCount", "requiredHolesCount"}) {
    if (auto it = root.find(f); it != root.end() && !it->is_number_integer()) w.Add(-1, f, "must be an integer");
  }
  if (auto pu = root.find("powerUpsReward"); pu != root.end()) {
    if (!pu->is_array()) {
      w.Add(-1, "powerUpsReward", "must be an array");
    } else {
      for (size_t i = 0; i < pu->size(); ++i) {
        const json& e = (*pu)[i];
        std::string item = "powerUpsReward " + std::to_string(i);
        if (!e.is_object() || !e.contains("powerUpType") || !e["powerUpType"].is_number_integer() ||
            e["powerUpType"].get<int>() < 0 || e["powerUpType"].get<int>() > 3 || !e.contains("amount") ||
            !e["amount"].is_number_integer()) {
          w.Add(-1, item, "must be {\"powerUpType\": 0..3, \"amount\": integer}");
          continue;
        }
        level.powerUpsReward.push_back({static_cast<PUType>(e["powerUpType"].get<int>()), e["amount"].get<int>()});
      }
    }
  }
  auto stages = root.find("stages");
  if (stages == root.end() || !stages->is_array()) {
    w.Add(-1, "stages", "must be an array of stages");
    return false;
  }
  for (size_t s = 0; s < stages->size(); ++s) {
    StageData stage;
    ParseStage((*stages)[s], static_cast<int>(s), stage, w);
    level.stages.push_back(std::move(stage));
  }
  if (w.failed) return false;
  if (!ValidateLevel(level, file, levelNumber, errors)) return false;
  out = std::move(level);
  return true;
}

LevelLoadResult LoadLevelDatabase(const std::string& databasePath, LevelDatabase& out) {
  LevelLoadResult result;
  out.levels.clear();
  std::string full = engine::AssetPath(databasePath);
  std::ifstream in(full);
  if (!in) {
    result.errors.push_back(databasePath + ": the level database cannot be opened");
  } else {
    std::stringstream ss;
    ss << in.rdbuf();
    json root = json::parse(ss.str(), nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("levels") || !root["levels"].is_array()) {
      result.errors.push_back(databasePath + ": expected {\"levels\": [\"file.json\", ...]}");
    } else {
      std::filesystem::path dir = std::filesystem::path(full).parent_path();
      int number = 0;
      for (const auto& entry : root["levels"]) {
        ++number;
        if (!entry.is_string()) {
          result.errors.push_back(databasePath + ": level " + std::to_string(number) + ": entry must be a file name");
          ++result.refusedLevels;
          continue;
        }
        std::string name = entry.get<std::string>();
        std::ifstream lf(dir / name);
        if (!lf) {
          result.errors.push_back(name + ": level " + std::to_string(number) + ": the file cannot be opened");
          ++result.refusedLevels;
          continue;
        }
        std::stringstream ls;
        ls << lf.rdbuf();
        LevelData level;
        if (ParseLevel(name, number, ls.str(), level, result.errors))
          out.levels.push_back(std::move(level));
        else
          ++result.refusedLevels;
      }
      if (!out.HasRandomizerLevel()) {
        result.errors.push_back(databasePath +
                                ": no level is marked for the randomizer, so levels past the end could never be "
                                "chosen; the database is refused");
        out.levels.clear();
      } else {
        result.ok = true;
      }
    }
  }
  for (const auto& e : result.errors) engine::Log::Error("[Levels]: " + e);
  return result;
}

namespace {
json Vec3Json(Vec3 v) { return json::array({v.x, v.y, v.z}); }
}  // namespace

std::string SerializeLevel(const LevelData& level) {
  json root;
  root["useInRandomizer"] = level.useInRandomizer;
  root["overrideLevelReward"] = {{"enabled", level.overrideLevelReward.enabled}, {"value", level.overrideLevelReward.value}};
  json pu = json::array();
  for (const auto& p : level.powerUpsReward) pu.push_back({{"powerUpType", static_cast<int>(p.powerUpType)}, {"amount", p.amount}});
  root["powerUpsReward"] = pu;
  json stages = json::array();
  for (const auto& s : level.stages) {
    json st;
    st["timerOverride"] = {{"enabled", s.timerOverride.enabled}, {"value", s.timerOverride.value}};
    json holes = json::array();
    for (const auto& h : s.holePositions) holes.push_back({{"position", Vec3Json(h.position)}, {"hasScrew", h.hasScrew}});
    st["holePositions"] = holes;
    json planks = json::array();
    for (const auto& p : s.planksData) {
      json pj;
      pj["plankType"] = std::string(PlankTypeName(p.plankType));
      pj["plankLayer"] = p.plankLayer;
      pj["position"] = Vec3Json(p.position);
      pj["rotation"] = Vec3Json(p.rotation);
      pj["scale"] = Vec3Json(p.scale);
      json hs = json::array();
      for (const auto& h : p.screwsPositions) hs.push_back(Vec3Json(h));
      pj["screwsPositions"] = hs;
      planks.push_back(pj);
    }
    st["planksData"] = planks;
    stages.push_back(st);
  }
  root["stages"] = stages;
  return root.dump(1);
}
