#pragma once
// The build list: the start scene (initializer, loading screen) and the game scene (camera, board,
// game controller, screens).

#include <memory>
#include <string>

#include "puzzle/level/level_data.h"

namespace engine {
class Runtime;
}

struct GameSetup {
  std::string moduleList = "settings/project_init_settings.json";
  std::string gameData = "settings/game_data.json";
  std::string particles = "settings/particles.json";
  std::string powerUps = "settings/power_ups.json";
  std::string levelDatabase = "levels/database.json";
  std::string plankSkins = "skins/planks.json";
  std::string skinStore = "skins/store.json";
  // Where the report client sends (server addresses, ports, modes).
  std::string reportSettings = "settings/report.json";
  // A database given directly (tools and tests); the file is read when it is null.
  std::shared_ptr<const LevelDatabase> database;
  float loadingTime = 3.0f;
  // The locale that picks the language ("zh-TW", "de" ...); empty asks the platform.
  std::string locale;
};

// Registers both scenes with the runtime's build list (start scene first).
void RegisterGameScenes(engine::Runtime& runtime, GameSetup setup);
// Physics layers of the board: planks meet planks and the catcher, nothing else collides.
void ConfigureBoardPhysics();
