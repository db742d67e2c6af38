#pragma once
// A box collider; the box scales (and skews) with the object's world transform.

#include "engine/physics/collider2d.h"

namespace engine {

class BoxCollider2D : public Collider2D {
 public:
  Vec2 Size() const { return size_; }
  bool SetSize(Vec2 size);

 protected:
  void AppendShapes(const Affine2& toBody, std::vector<ShapePiece>& out) const override;

 private:
  Vec2 size_{1, 1};
};

}  // namespace engine
