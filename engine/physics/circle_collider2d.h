#pragma once
// A circle collider; the radius grows with the largest world scale axis.

#include "engine/physics/collider2d.h"

namespace engine {

class CircleCollider2D : public Collider2D {
 public:
  float Radius() const { return radius_; }
  bool SetRadius(float radius);

 protected:
  void AppendShapes(const Affine2& toBody, std::vector<ShapePiece>& out) const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
