/*
 * Enters each renderer in the runtime's registry for its lifetime; the registry holds plain
 * pointers, so destruction must remove them.
 */
#include "engine/render/renderer2d.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/render_registry.h"

namespace engine {

Renderer2D::Renderer2D() {
  auto& reg = RenderRegistry::Get();
  creationIndex_ = reg.nextCreationIndex++;
  reg.renderers.push_back(this);
}

Renderer2D::~Renderer2D() {
  // Find may return null, leaving nothing to unregister from.
  if (auto* reg = RenderRegistry::Find()) std::erase(reg->renderers, this);
}

float Renderer2D::SortDepth() const { return gameObject() ? transform()->Position().z : 0.0f; }

}  // namespace engine
