#pragma once
// One animated property of an interface object (position, scale, rotation, size, colour or alpha),
// from a value to a value over a duration, with easing, looping and a finish callback. Animations run
// on unscaled time, so they keep going while the game is paused; a start delay waits in scaled time
// through the tween kit.

#include <functional>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/time/tween.h"

namespace engine {
class CanvasGroup;
class Graphic;
class RectTransform;
class Text;
}  // namespace engine

enum class AnimationType { PositionX = 0, PositionY, Position, ScaleX, ScaleY, Scale, RotationZ, Width, Height, Size, Color, Alpha };
enum class AnimationLoop { None = 0, Repeat = 1, Reverse = 2 };
enum class AnimationStyle { Linear = 0, EaseIn = 1, EaseOut = 2, Custom = 3 };

const char* AnimationTypeName(AnimationType type);

class UIAnimation : public engine::Component {
 public:
  std::string mId;
  AnimationType mType = AnimationType::PositionX;
  AnimationLoop mLoopType = AnimationLoop::None;
  AnimationStyle mStyle = AnimationStyle::Linear;
  float mDuration = 1;
  float mStartDelay = 0;
  bool mStartOnFirstFrame = false;
  bool mUseCurrentFrom = false;
  bool mPlayOnStart = false;
  std::optional<engine::AnimationCurve> mAnimationCurve;
  float mElapsedTime = 0;
  float mFromValue = 0, mToValue = 0;
  float mFromValue2 = 0, mToValue2 = 0;
  engine::Color mFromColor = engine::Color::White();
  engine::Color mToColor = engine::Color::White();
  // One slot: a factory call that reuses this component replaces it.
  std::function<void(engine::GameObject*)> OnAnimationFinished;
  bool mDestroyOnFinish = false;
  bool mIsDestroyed = false;

  void Play();
  // Stops advancing; the current value stays.
  void Stop();
  bool IsPlaying() const { return mIsPlaying; }
  UIAnimation* SetStyle(AnimationStyle style) { return mStyle = style, this; }
  UIAnimation* SetLoop(AnimationLoop loop) { return mLoopType = loop, this; }
  UIAnimation* SetCurve(engine::AnimationCurve curve) {
    mAnimationCurve = std::move(curve);
    mStyle = AnimationStyle::Custom;
    return this;
  }
  UIAnimation* SetOnFinished(std::function<void(engine::GameObject*)> cb) { return OnAnimationFinished = std::move(cb), this; }

  // Eased progress at time t (not clamped for curves, so they may overshoot).
  float Progress(float t) const;

  // Factories: the first live animation of that type on the target, or a new one; not yet playing.
  static UIAnimation* PositionX(engine::RectTransform* rectT, float from, float to, float duration);
  static UIAnimation* PositionY(engine::RectTransform* rectT, float from, float to, float duration);
  static UIAnimation* ScaleX(engine::RectTransform* rectT, float from, float to, float duration);
  static UIAnimation* ScaleY(engine::RectTransform* rectT, float from, float to, float duration);
  static UIAnimation* RotationZ(engine::RectTransform* rectT, float from, float to, float duration);
  static UIAnimation* Width(engine::RectTransform* rectT, float from, float to, float duration);
  static UIAnimation* Height(engine::RectTransform* rectT, float from, float to, float duration);
  static UIAnimation* Alpha(engine::CanvasGroup* canvasGroup, float from, float to, float duration);
  static UIAnimation* Position(engine::RectTransform* rectT, engine::Vec2 from, engine::Vec2 to, float duration);
  static UIAnimation* Scale(engine::RectTransform* rectT, engine::Vec2 from, engine::Vec2 to, float duration);
  static UIAnimation* Size(engine::RectTransform* rectT, engine::Vec2 from, engine::Vec2 to, float duration);
  static UIAnimation* Color(engine::Graphic* graphic, engine::Color from, engine::Color to, float duration);
  // From the value the target has when playing begins.
  static UIAnimation* PositionX(engine::RectTransform* rectT, float to, float duration);
  static UIAnimation* PositionY(engine::RectTransform* rectT, float to, float duration);
  static UIAnimation* ScaleX(engine::RectTransform* rectT, float to, float duration);
  static UIAnimation* ScaleY(engine::RectTransform* rectT, float to, float duration);
  static UIAnimation* RotationZ(engine::RectTransform* rectT, float to, float duration);
  static UIAnimation* Width(engine::RectTransform* rectT, float to, float duration);
  static UIAnimation* Height(engine::RectTransform* rectT, float to, float duration);
  static UIAnimation* Alpha(engine::CanvasGroup* canvasGroup, float to, float duration);
  static UIAnimation* Position(engine::RectTransform* rectT, engine::Vec2 to, float duration);
  static UIAnimation* Scale(engine::RectTransform* rectT, engine::Vec2 to, float duration);
  static UIAnimation* Size(engine::RectTransform* rectT, engine::Vec2 to, float duration);
  static UIAnimation* Color(engine::Graphic* graphic, engine::Color to, float duration);

  static void PlayAllById(engine::GameObject* targetObj, const std::string& animationId);
  static void StopAllById(engine::GameObject* targetObj, const std::string& animationId);
  // Searches the object's animations from the last to the first.
  static UIAnimation* GetAnimation(engine::GameObject* targetObj, AnimationType animationType);
  static UIAnimation* GetAnimation(engine::GameObject* targetObj, const std::string& id);
  static void DestoryAllAnimation(engine::GameObject* targetObj);
  static void StopAllAnimation(engine::GameObject* targetObj);
  // Cross-fades a label to a new text: out over half the duration, in over the other half.
  static void SwapText(engine::Text* uiText, const std::string& text, float duration);

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static UIAnimation* Make(engine::GameObject* target, AnimationType type, bool useCurrentFrom, float duration);
  static UIAnimation* Single(engine::GameObject* target, AnimationType type, float from, float to, float duration);
  static UIAnimation* Pair(engine::GameObject* target, AnimationType type, engine::Vec2 from, engine::Vec2 to, float duration);
  bool ResolveTargets();
  void ReadCurrent();
  void Apply(float t);
  void Begin();

  bool mIsPlaying = false;
  engine::RectTransform* rect_ = nullptr;
  engine::Graphic* graphic_ = nullptr;
  engine::CanvasGroup* group_ = nullptr;
  engine::TweenCaseRef delay_;
};
