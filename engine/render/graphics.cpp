/*
 * Builds each picture by gathering the active renderers into a sorted list, letting them draw
 * through a context made from the main camera, and then drawing the screen layers over them.
 * EndFrame drops the cached capture and renders unless that is switched off. CaptureFrame renders
 * on demand and keeps the pixels it reads back, so further captures and pixel reads share them
 * until the next EndFrame.
 */
#include "engine/render/graphics.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/draw_context.h"
#include "engine/render/render_registry.h"
#include "engine/render/renderer2d.h"

namespace engine {

Color32 FrameCapture::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {};
  // Four bytes per pixel: (2, 1) in a frame 10 wide starts at byte 48. The cast widens the product
  // before it can overflow an int.
  size_t i = (static_cast<size_t>(y) * width + x) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

bool FrameCapture::SavePng(const std::string& path) const {
  if (width <= 0 || height <= 0) {
    Log::Error("[Graphics]: no frame to save to " + path);
    return false;
  }
  // The surface borrows rgba instead of copying it, so the vector must stay unchanged until the
  // surface is freed. Freeing it leaves the pixels alone.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                      width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    Log::Error(std::string("[Graphics]: cannot wrap the frame: ") + SDL_GetError());
    return false;
  }
  bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) Log::Error("[Graphics]: cannot save " + path + ": " + IMG_GetError());
  SDL_FreeSurface(s);
  return ok;
}

Graphics::Graphics(std::unique_ptr<RenderDevice> device) : device_(std::move(device)) {}
Graphics::~Graphics() {
  // Layers may hold textures; release them while the device still exists.
  layers_.clear();
}

Graphics* Graphics::Instance() {
  Runtime* rt = Runtime::CurrentOrNull();
  return rt ? rt->GetService<Graphics>() : nullptr;
}

void Graphics::AddScreenLayer(std::unique_ptr<ScreenLayer> layer) {
  if (layer) layers_.push_back(std::move(layer));
}

void Graphics::EndFrame() {
  captureValid_ = false;
  // Cleared here as well, so that a frame without a Render does not report the previous one as
  // new.
  drewLastFrame_ = false;
  if (drawEveryFrame_) Render();
}

void Graphics::Render() {
  if (!device_) return;
  Texture::ReleaseIdlePremultiplied();
  int w = 0, h = 0;
  device_->OutputSize(w, h);
  device_->BeginFrame();
  device_->SetClip(nullptr);
  Camera* cam = Camera::Main();
  // Without a main camera the screen is cleared to black and the world is skipped, but the layers
  // are still drawn.
  device_->Clear(cam ? cam->BackgroundColor() : Color::Black());
  lastRendered_ = 0;
  if (cam) {
    drawList_.clear();
    if (auto* reg = RenderRegistry::Find()) {
      // Room for every live renderer, so that objects waking in play (pooled effects) do not grow it.
      drawList_.reserve(reg->renderers.size());
      for (Renderer2D* r : reg->renderers)
        if (!r->IsDestroyed() && r->IsActiveAndEnabled())
          drawList_.push_back({r->SortingLayer(), r->SortingOrder(), r->SortDepth(), r->CreationIndex(), r});
    }
    // std::sort does not keep the order of equal items, so creation order settles ties and
    // overlapping renderers do not swap places between frames.
    std::sort(drawList_.begin(), drawList_.end(), [](const DrawItem& a, const DrawItem& b) {
      if (a.layer != b.layer) return a.layer < b.layer;
      if (a.order != b.order) return a.order < b.order;
      if (a.depth != b.depth) return a.depth > b.depth;  // farther first
      return a.creation < b.creation;
    });
    Vec3 cp = cam->transform()->Position();
    DrawContext ctx(device_.get(), cp.xy(), cam->OrthographicSize(), w, h);
    for (auto& item : drawList_) item.renderer->Draw(ctx);
    lastRendered_ = static_cast<int>(drawList_.size());
  }
  for (auto& layer : layers_) {
    // Each layer starts unclipped, whatever clip the one before it left set.
    device_->SetClip(nullptr);
    layer->Draw(*device_);
  }
  device_->SetClip(nullptr);
  drewLastFrame_ = device_->EndFrame(invalid_);
  // One Invalidate forces one frame only.
  invalid_ = false;
}

FrameCapture Graphics::CaptureFrame() {
  if (!device_) {
    Log::Error("[Graphics]: no renderer to capture from");
    return {};
  }
  if (!captureValid_) {
    // Read back from pixels drawn now: a kept frame may no longer be in a window's back buffer.
    Invalidate();
    Render();
    device_->ReadPixels(capture_.rgba, capture_.width, capture_.height);
    captureValid_ = true;
  }
  return capture_;
}

bool Graphics::SaveScreenshot(const std::string& path) { return CaptureFrame().SavePng(path); }

Color32 Graphics::ReadPixel(int x, int y) {
  // Reads from the cache directly when it can, since CaptureFrame returns a copy of the whole
  // frame.
  if (!captureValid_) CaptureFrame();
  return capture_.At(x, y);
}

}  // namespace engine
