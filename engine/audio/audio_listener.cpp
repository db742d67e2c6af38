/*
 * Keeps the enabled listeners in a list held by the current runtime, in the order they were
 * enabled, so disabling the newest hands the ears back to the one before it.
 */
#include "engine/audio/audio_listener.h"

#include <algorithm>
#include <vector>

#include "engine/core/runtime.h"

namespace engine {

namespace {
struct ListenerRegistry {
  std::vector<Ref<AudioListener>> enabled;
};
}  // namespace

AudioListener* AudioListener::Active() {
  Runtime* rt = Runtime::CurrentOrNull();
  if (!rt) return nullptr;
  auto& list = rt->Static<ListenerRegistry>().enabled;
  // References that no longer point to a listener go first, so back() is a live one.
  std::erase_if(list, [](const Ref<AudioListener>& r) { return !r; });
  return list.empty() ? nullptr : list.back().get();
}

Vec3 AudioListener::Position() const { return transform()->Position(); }

void AudioListener::OnEnable() {
  auto& list = Runtime::Current().Static<ListenerRegistry>().enabled;
  // Removing its own earlier entry keeps a listener in the list once and moves it to the back.
  std::erase_if(list, [this](const Ref<AudioListener>& r) { return !r || r.get() == this; });
  list.emplace_back(this);
}

void AudioListener::OnDisable() {
  auto& list = Runtime::Current().Static<ListenerRegistry>().enabled;
  std::erase_if(list, [this](const Ref<AudioListener>& r) { return !r || r.get() == this; });
}

}  // namespace engine
