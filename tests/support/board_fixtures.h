#pragma once
// Stages written in code for board tests: holes, screws and planks placed by hand.

#include <initializer_list>
#include <memory>

#include "puzzle/level/level_data.h"

namespace testing_support {

class StageBuilder {
 public:
  StageBuilder() = default;
  // Starts from an existing stage.
  explicit StageBuilder(StageData stage) : stage_(std::move(stage)) {}
  StageBuilder& Hole(float x, float y, bool screw = false) {
    stage_.holePositions.push_back({{x, y, 0}, screw});
    return *this;
  }
  StageBuilder& Plank(PlankType type, int layer, engine::Vec2 position, float rotation,
                      std::initializer_list<engine::Vec2> holes) {
    PlankLevelData p;
    p.plankType = type;
    p.plankLayer = layer;
    p.position = {position.x, position.y, 0};
    p.rotation = {0, 0, rotation};
    for (auto h : holes) p.screwsPositions.push_back({h.x, h.y, 0});
    stage_.planksData.push_back(p);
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
