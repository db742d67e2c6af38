#pragma once
// Stages written in code for board tests: holes, screws and planks placed by hand.

#include <initializer_list>
#include <memory>
#include <vector>

#include "puzzle/level/level_data.h"

namespace testing_support {

// A plank record: type, layer, centre, turn in degrees and the holes drilled in it.
inline PlankLevelData Plank(PlankType type, int layer, engine::Vec2 at, float degrees,
                            const std::vector<engine::Vec2>& holes) {
  PlankLevelData p;
  p.plankType = type;
  p.plankLayer = layer;
  p.position = {at.x, at.y, 0};
  p.rotation = {0, 0, degrees};
  for (engine::Vec2 h : holes) p.screwsPositions.push_back({h.x, h.y, 0});
  return p;
}

inline HoleData Hole(engine::Vec2 at, bool screw = false) { return {{at.x, at.y, 0}, screw}; }

class StageBuilder {
 public:
  StageBuilder() = default;
  // Starts from an existing stage.
  explicit StageBuilder(StageData stage) : stage_(std::move(stage)) {}
  StageBuilder& Hole(float x, float y, bool screw = false) {
    stage_.holePositions.push_back(testing_support::Hole({x, y}, screw));
    return *this;
  }
  StageBuilder& Plank(PlankType type, int layer, engine::Vec2 position, float rotation,
                      std::initializer_list<engine::Vec2> holes) {
    stage_.planksData.push_back(testing_support::Plank(type, layer, position, rotation, holes));
    return *this;
  }
  StageBuilder& Timer(float seconds) {
    stage_.timerOverride = {true, seconds};
    return *this;
  }
  StageData Build() const { return stage_; }

 private:
  StageData stage_;
};

// A database of levels, each a list of stages; every level may be picked for the randomizer.
std::shared_ptr<LevelDatabase> MakeDatabase(std::initializer_list<std::initializer_list<StageData>> levels);

}  // namespace testing_support
