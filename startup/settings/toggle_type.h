#pragma once
// An optional override value authored as a checkbox plus a value.

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class AudioClip;
}

template <class T>
struct ToggleType {
  bool enabled = false;
  T value{};

  ToggleType() = default;
  ToggleType(bool e, T v) : enabled(e), value(std::move(v)) {}

  bool Enabled() const { return enabled; }
  const T& Value() const { return value; }
  // The stored value when enabled, else the fallback.
  T Handle(T fallback) const { return enabled ? value : fallback; }
};

using BoolToggle = ToggleType<bool>;
using IntToggle = ToggleType<int>;
using LongToggle = ToggleType<int64_t>;
using FloatToggle = ToggleType<float>;
using DoubleToggle = ToggleType<double>;
using StringToggle = ToggleType<std::string>;
using ObjectToggle = ToggleType<std::shared_ptr<const void>>;
using AudioClipToggle = ToggleType<std::shared_ptr<engine::AudioClip>>;
