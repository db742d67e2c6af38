#pragma once
// The drawing service: at the end of every frame it clears to the main camera's background, draws every
// active world renderer through the main camera, then the screen layers (the UI canvases) on top.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/service.h"
#include "engine/render/color32.h"
#include "engine/render/render_device.h"

namespace engine {

// Something drawn over the world in screen pixels (the UI's canvases are one).
class ScreenLayer {
 public:
  virtual ~ScreenLayer() = default;
  virtual void Draw(RenderDevice& device) = 0;
};

// A captured frame: RGBA rows from the top.
struct FrameCapture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  Color32 At(int x, int y) const;
  bool SavePng(const std::string& path) const;
};

class Graphics : public Service {
 public:
  // Without a device nothing is drawn (game logic tests), but everything else works.
  explicit Graphics(std::unique_ptr<RenderDevice> device);
  ~Graphics() override;

  // The current runtime's graphics service, or null.
  static Graphics* Instance();

  int Order() const override { return 1000; }
  void EndFrame() override;

  RenderDevice* device() const { return device_.get(); }
  void AddScreenLayer(std::unique_ptr<ScreenLayer> layer);

  // Draws the current state of the scene now (what the end of the frame does). A frame that would draw
  // exactly what is already shown is not drawn again, unless the graphics were invalidated since.
  void Render();
  // The next Render draws even an unchanged frame (window exposed or resized, pixels lost).
  void Invalidate() { invalid_ = true; }
  // Whether the last Render drew, so that there is a new frame to present.
  bool DrewLastFrame() const { return drewLastFrame_; }
  // This frame changes the screen within that rectangle (screen pixels) at a pace its owner has asked
  // the runtime for (ChangeWithin its next step): see RenderDevice::MarkPaced.
  void MarkPacedChange(const Rect& screenRect) {
    if (device_ && drawEveryFrame_) device_->MarkPaced(screenRect);
  }
  // Whether the last Render drew only changes marked paced, so the loop may rest as after an unchanged
  // frame.
  bool LastFramePaced() const { return drewLastFrame_ && device_ && device_->LastFramePaced(); }
  // The frame as it was last drawn (drawn again from the unchanged scene, before presenting).
  FrameCapture CaptureFrame();
  bool SaveScreenshot(const std::string& path);
  // One pixel of the last frame (the capture is reused until the next frame).
  Color32 ReadPixel(int x, int y);

  // Headless logic runs (tests, tools) skip drawing and draw only when a frame is captured.
  void SetDrawEveryFrame(bool draw) { drawEveryFrame_ = draw; }
  bool DrawEveryFrame() const { return drawEveryFrame_; }

  // World renderers drawn by the last Render().
  int LastRenderedCount() const { return lastRendered_; }

 private:
  std::unique_ptr<RenderDevice> device_;
  std::vector<std::unique_ptr<ScreenLayer>> layers_;
  FrameCapture capture_;
  bool captureValid_ = false;
  bool drawEveryFrame_ = true;
  bool invalid_ = true;
  bool drewLastFrame_ = false;
  int lastRendered_ = 0;
  struct DrawItem {
    int layer;
    int order;
    float depth;
    uint64_t creation;
    class Renderer2D* renderer;
  };
  std::vector<DrawItem> drawList_;
};

}  // namespace engine
