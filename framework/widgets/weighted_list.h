#pragma once
// Items with weights and a weighted random pick. Picks use the runtime's cosmetic random source unless
// one is given (tests and tools pass a seeded one).

#include <optional>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"

template <class T>
struct WeightedItem {
  float weight = 1;
  T item{};
};

template <class T>
class WeightedList {
 public:
  std::vector<WeightedItem<T>> items;

  const std::vector<WeightedItem<T>>& Items() const { return items; }
  float TotalWeight() const {
    float total = 0;
    for (const auto& i : items) total += i.weight;
    return total;
  }
  void Add(T item, float weight = 1) { items.push_back({weight, std::move(item)}); }

  std::optional<T> GetRandomItem() { return GetRandomItem(engine::Runtime::Current().CosmeticRandom()); }
  std::optional<T> GetRandomItem(engine::Random& random) {
    if (items.empty()) {
      engine::Log::Error("Weighted list can't be empty");
      return std::nullopt;
    }
    float total = TotalWeight();
    if (total == 0) {
      engine::Log::Warning("All weights are 0. Returning element with index 0.");
      return items[0].item;
    }
    float r = random.Range(0.0f, total);
    float sum = 0;
    for (const auto& i : items) {
      sum += i.weight;
      if (sum >= r) return i.item;
    }
    return items[0].item;
  }
};
