#pragma once
// Runs one guide on screen: gives the mask the shape's material, shapes the hole around the target,
// places the pointing hand and the text box, and lets touches through only inside the target.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "tutorials/guides/guide_data.h"
#include "tutorials/guides/guide_mask.h"

namespace engine {
class Canvas;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine
class GuideBase;
class CircleGuide;
class RectGuide;

class GuideController : public engine::Component {
 public:
  std::shared_ptr<GuideMaskMaterial> rectMat;
  std::shared_ptr<GuideMaskMaterial> circleMat;
  GuideMaskImage* mask = nullptr;
  engine::RectTransform* tipHand = nullptr;
  engine::GameObject* dialog = nullptr;
  engine::Text* dialogContent = nullptr;
  engine::RectTransform* dialogRT = nullptr;
  float dialogOffsetY = 60;

  void Guide(engine::Canvas* canvas, engine::RectTransform* target, eGuideType guideType, float marginSize,
             const std::string& text);
  void Guide(engine::Canvas* canvas, engine::RectTransform* target, eGuideType guideType, float scale, float time,
             float marginSize, const std::string& text);
  void SetDialogVisible(bool visible, const std::string& text);
  void SetTipImagePos();
  void SetDialogPos();
  GuideBase* GetGuide() const;
  engine::Vec3 GetGuideCenter() const;
  // The mask takes a touch (swallowing it) unless it lands inside the target.
  bool IsRaycastLocationValid(engine::Vec2 screenPoint) const;

  engine::RectTransform* Target() const { return target; }
  bool Ready() const { return ready_; }

  void Awake() override;

 private:
  void Begin(engine::RectTransform* target, eGuideType type);
  CircleGuide* circleGuide = nullptr;
  RectGuide* rectGuide = nullptr;
  engine::RectTransform* target = nullptr;
  eGuideType curGuideType = eGuideType::Rect;
  bool ready_ = false;
};
