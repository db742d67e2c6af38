#pragma once
// The lives indicator: the heart with the count, the time to the next life or "FULL!", the
// infinite-mode countdown with its sign, and a "+" that opens the add-lives page while a life is
// being restored. It follows the lives system while enabled.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/time/tween.h"

class LivesStatus;
namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

class LivesIndicator : public engine::Component {
 public:
  // Two places of the duration text: beside the "+" button, and the full width without it.
  struct TransformData {
    engine::Vec2 anchoredPosition;
    engine::Vec2 size;
  };

  engine::Text* livesCountText = nullptr;
  engine::Image* infinityImage = nullptr;
  engine::Text* durationText = nullptr;
  engine::Button* addButton = nullptr;
  TransformData defaultTransformData;
  TransformData fullTransformData;

  static LivesIndicator* Create(engine::GameObject* parent, engine::Vec2 anchor, engine::Vec2 position);

  void Show();
  void Hide();
  void Redraw(const LivesStatus& status);
  bool IsAddButtonInUse() const { return addButonEnabled; }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { OnDisable(); }

 private:
  void Apply(const TransformData& data);
  engine::CanvasGroup* canvasGroup = nullptr;
  engine::TweenCaseRef canvasGroupTweenCase;
  engine::RectTransform* durationRectTransform = nullptr;
  bool addButonEnabled = false;
  bool started = false;
  engine::Event<const LivesStatus&>::Id subscription{};
};
