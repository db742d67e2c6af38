/*
 * Reads the tween capacities and custom easing curves, then hands them to the current Runtime's
 * tweens and to the Ease registry. Code that uses a custom easing by name has to run after
 * CreateComponent.
 */
#include "startup/init/tween_init_module.h"

#include "engine/core/runtime.h"
#include "engine/data/data_file.h"
#include "engine/time/ease.h"

void TweenInitModule::CreateComponent() {
  engine::Runtime::Current().tweens().SetCapacities(tweensUpdateCount, tweensFixedUpdateCount, tweensLateUpdateCount);
  for (auto& e : customEasingFunctions) {
    // The lambda holds its own copy of the curve, so the registered easing does not depend on this
    // module staying alive.
    engine::AnimationCurve curve = e.curve;
    engine::Ease::RegisterCustom(e.name, [curve](float t) { return curve.Evaluate(t); });
  }
}

std::unique_ptr<InitModule> TweenInitModule::FromData(const engine::DataFile& f, const nlohmann::json& node,
                                                      const std::string& where) {
  auto m = std::make_unique<TweenInitModule>();
  f.Read(node, where, "tweensUpdateCount", m->tweensUpdateCount);
  f.Read(node, where, "tweensFixedUpdateCount", m->tweensFixedUpdateCount);
  f.Read(node, where, "tweensLateUpdateCount", m->tweensLateUpdateCount);
  if (const auto* list = f.Array(node, where, "customEasingFunctions")) {
    for (size_t i = 0; i < list->size(); ++i) {
      // Gives errors a full path, such as modules[2].customEasingFunctions[0].
      std::string at = where + ".customEasingFunctions[" + std::to_string(i) + "]";
      const auto& e = (*list)[i];
      CustomEasing ce;
      // An easing without a name or keys is skipped, and the rest of the list is still read.
      if (!f.Read(e, at, "name", ce.name, true)) continue;
      const auto* keys = f.Array(e, at, "keys", true);
      if (!keys) continue;
      std::vector<engine::AnimationCurve::Key> k;
      bool ok = true;
      for (const auto& key : *keys) {
        if (!key.is_array() || key.size() != 2 || !key[0].is_number() || !key[1].is_number()) {
          f.Error(at, "keys", "expected [time, value] pairs of numbers");
          // One malformed pair drops the whole easing, since a curve with missing keys would have
          // a different shape.
          ok = false;
          break;
        }
        k.push_back({key[0].get<float>(), key[1].get<float>()});
      }
      // Curves are smooth unless the entry says otherwise.
      bool smooth = true;
      f.Read(e, at, "smooth", smooth);
      if (ok) {
        ce.curve = engine::AnimationCurve(std::move(k), smooth);
        m->customEasingFunctions.push_back(std::move(ce));
      }
    }
  }
  return m;
}
