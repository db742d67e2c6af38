#pragma once
// A data directory of the test's own for the game's save store, reset to the platform folder after.

#include <string>

#include "engine/storage/paths.h"
#include "startup/save/save_controller.h"
#include "tests/support/save_fixtures.h"

namespace audio_test {

class TestSaveStore {
 public:
  TestSaveStore() { engine::SetPersistentDataPath(dir.path()); }
  ~TestSaveStore() { engine::SetPersistentDataPath(""); }
  TestSaveStore(const TestSaveStore&) = delete;
  TestSaveStore& operator=(const TestSaveStore&) = delete;

  // Loads the store of the current runtime without auto-saving.
  void Load() { SaveController::Init(0, false); }
  // Writes the store to disk now, on this thread.
  void Write() { SaveController::Save(true, false); }
  bool Dirty() const { return SaveController::Store() && SaveController::Store()->IsSaveRequired(); }
  // The JSON of a record as written in the save file, or empty.
  std::string RecordJson(const std::string& name) const {
    return save_fixtures::RecordJson(save_fixtures::ReadFile(dir.File("save")), name);
  }

  save_fixtures::TempDir dir;
};

}  // namespace audio_test
