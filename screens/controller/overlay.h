#pragma once
// The full-screen cover over scene changes (starting, replaying or leaving a level): shown, the work
// is done behind it, then hidden. While it is up it takes every touch.

#include <functional>
#include <memory>

#include "engine/core/object.h"
#include "engine/time/ease.h"
#include "engine/time/tween.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"

class IOverlayPanel {
 public:
  virtual ~IOverlayPanel() = default;
  virtual void Init() = 0;
  virtual void Clear() = 0;
  virtual void Show(float duration, std::function<void()> onCompleted) = 0;
  virtual void Hide(float duration, std::function<void()> onCompleted) = 0;
  virtual void SetState(bool enabled) = 0;
  virtual void SetLoadingState(bool loading) = 0;
};

// Fades a full-screen panel in and out with its eases.
class FadeOverlayPanel : public IOverlayPanel {
 public:
  engine::Ease::Type showEasingType = engine::Ease::Type::SineOut;
  engine::Ease::Type hideEasingType = engine::Ease::Type::SineIn;

  // Builds the panel under parent: its own canvas on top of every page.
  explicit FadeOverlayPanel(engine::GameObject* parent);
  void Init() override;
  void Clear() override;
  void Show(float duration, std::function<void()> onCompleted) override;
  void Hide(float duration, std::function<void()> onCompleted) override;
  void SetState(bool enabled) override;
  void SetLoadingState(bool loading) override;
  engine::CanvasGroup* Group() const { return canvasGroup.get(); }

 private:
  void Fade(float to, float duration, engine::Ease::Type ease, std::function<void()> onCompleted);
  engine::Ref<engine::GameObject> root;
  engine::Ref<engine::Canvas> canvas;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::GameObject> loadingObject;
  engine::TweenCaseRef tweenCase;
};

class Overlay {
 public:
  static void Init(std::unique_ptr<IOverlayPanel> panel);
  static void Show(float duration, std::function<void()> onCompleted, bool showLoadingAnimation = false);
  static void Hide(float duration, std::function<void()> onCompleted = nullptr);
  static void Clear();
  // Between a Show and the end of its Hide.
  static bool IsShown();
};
