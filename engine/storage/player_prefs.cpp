/*
 * Gives the process one lazily opened key-value store and forwards each static preference call to
 * it. The accessors go through Store(), which opens the database if none is open and, when a
 * runtime is current, registers a teardown that closes it. The call after that teardown opens the
 * store again, so a change of the persistent data path takes effect only at the next opening.
 */
#include "engine/storage/player_prefs.h"

#include <memory>
#include <mutex>

#include "engine/core/runtime.h"
#include "engine/storage/key_value_store.h"
#include "engine/storage/paths.h"

namespace engine {

namespace {
struct PrefsState {
  std::mutex mutex;
  std::unique_ptr<KeyValueStore> store;
};
PrefsState& CurrentPrefsState() {
  static PrefsState state;
  return state;
}
}  // namespace

KeyValueStore& PlayerPrefs::Store() {
  auto& state = CurrentPrefsState();
  std::lock_guard lock(state.mutex);
  // Holding the lock across the test and the opening keeps two first callers from each opening a
  // store.
  if (!state.store) {
    state.store = std::make_unique<KeyValueStore>(PersistentDataPath() + "/" + kFileName);
    // Without a runtime the store stays open until the process ends.
    if (Runtime* rt = Runtime::CurrentOrNull()) {
      // Registered only on an opening, so each opening under a runtime gets one matching teardown.
      rt->AddTeardown([] {
        auto& s = CurrentPrefsState();
        std::lock_guard l(s.mutex);
        s.store.reset();
      });
    }
  }
  return *state.store;
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) { return Store().GetInt(key, defaultValue); }
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  return Store().GetFloat(key, defaultValue);
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  return Store().GetString(key, defaultValue);
}
bool PlayerPrefs::SetInt(const std::string& key, int value) { return Store().SetInt(key, value); }
bool PlayerPrefs::SetFloat(const std::string& key, float value) { return Store().SetFloat(key, value); }
bool PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  return Store().SetString(key, value);
}
bool PlayerPrefs::HasKey(const std::string& key) { return Store().HasKey(key); }
bool PlayerPrefs::DeleteKey(const std::string& key) { return Store().DeleteKey(key); }
bool PlayerPrefs::DeleteAll() { return Store().DeleteAll(); }
bool PlayerPrefs::Save() { return Store().Save(); }

}  // namespace engine
