#pragma once
// Base of everything drawn in the world. Graphics draws all active renderers every frame ordered by
// sorting layer, then sorting order, then depth (farther, i.e. larger z, first), then creation order.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/render/draw_context.h"

namespace engine {

class Renderer2D : public Component {
 public:
  Renderer2D();
  ~Renderer2D() override;

  int SortingLayer() const { return sortingLayer_; }
  void SetSortingLayer(int layer) { sortingLayer_ = layer; }
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  // Monotonic per runtime: the last tie-breaker of the drawing order.
  uint64_t CreationIndex() const { return creationIndex_; }
  // Depth used for ordering (the object's world z unless overridden).
  virtual float SortDepth() const;

  virtual void Draw(DrawContext& context) = 0;

 private:
  int sortingLayer_ = 0;
  int sortingOrder_ = 0;
  uint64_t creationIndex_;
};

}  // namespace engine
