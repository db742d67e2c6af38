/*
 * Animates one property of an interface object per component. A factory readies a component
 * through Make and fills in its end values; Play then looks up the target's components, reads the
 * start value if asked to, and calls Begin at once or after a delay. From there Update adds up the
 * time and Apply writes the eased value each frame until the duration is reached, when the loop
 * type decides between another Play and the finish callback. ResolveTargets must come before
 * ReadCurrent and Apply, because it fills the pointers they use.
 */
#include "framework/ui_animation/ui_animation.h"

#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/time/ease.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

const char* AnimationTypeName(AnimationType type) {
  static const char* kNames[] = {"PositionX", "PositionY", "Position", "ScaleX", "ScaleY", "Scale",
                                 "RotationZ", "Width",     "Height",   "Size",   "Color",  "Alpha"};
  int i = static_cast<int>(type);
  return i >= 0 && i < 12 ? kNames[i] : "unknown";
}

namespace {
// Scale and rotation are written through the transform, yet they too are refused on an object
// without a RectTransform.
bool NeedsRect(AnimationType t) { return t != AnimationType::Color && t != AnimationType::Alpha; }
}  // namespace

// Halfway through the duration EaseIn gives 0.125 and EaseOut 0.875.
float UIAnimation::Progress(float t) const {
  // The first test holds only for a zero duration, which counts as finished instead of dividing by
  // zero. Time past the end is cut to mDuration, so p stops at 1.
  float p = std::fabs(mDuration) < std::numeric_limits<float>::denorm_min() ? 1.0f : std::min(t, mDuration) / mDuration;
  switch (mStyle) {
    case AnimationStyle::EaseIn: return p * p * p;
    case AnimationStyle::EaseOut: return 1 - (1 - p) * (1 - p) * (1 - p);
    // Custom without a curve runs as linear.
    case AnimationStyle::Custom: return mAnimationCurve ? mAnimationCurve->Evaluate(p) : p;
    default: return p;
  }
}

// Looks the components up afresh on each Play, so one added since the last run is found. A missing
// one is logged and makes Play return before it touches the delay or the values.
bool UIAnimation::ResolveTargets() {
  GameObject* g = gameObject();
  rect_ = g->GetComponent<engine::RectTransform>();
  graphic_ = g->GetComponent<engine::Graphic>();
  group_ = g->GetComponent<engine::CanvasGroup>();
  const char* missing = nullptr;
  if (NeedsRect(mType) && !rect_) missing = "RectTransform";
  if (mType == AnimationType::Color && !graphic_) missing = "Graphic";
  if (mType == AnimationType::Alpha && !group_) missing = "CanvasGroup";
  if (!missing) return true;
  engine::Log::Error(std::string("[UIAnimation] Cannot play ") + AnimationTypeName(mType) + " on \"" + g->Name() +
                     "\": it has no " + missing);
  return false;
}

// Overwrites the start value with what the target shows now; this is where the factories without a
// from argument get theirs.
void UIAnimation::ReadCurrent() {
  engine::Transform& t = gameObject()->transform();
  switch (mType) {
    case AnimationType::PositionX: mFromValue = rect_->AnchoredPosition().x; break;
    case AnimationType::PositionY: mFromValue = rect_->AnchoredPosition().y; break;
    case AnimationType::Position:
      mFromValue = rect_->AnchoredPosition().x;
      mFromValue2 = rect_->AnchoredPosition().y;
      break;
    case AnimationType::ScaleX: mFromValue = t.LocalScale().x; break;
    case AnimationType::ScaleY: mFromValue = t.LocalScale().y; break;
    case AnimationType::Scale:
      mFromValue = t.LocalScale().x;
      mFromValue2 = t.LocalScale().y;
      break;
    case AnimationType::RotationZ: mFromValue = t.LocalEulerAngles().z; break;
    case AnimationType::Width: mFromValue = rect_->SizeDelta().x; break;
    case AnimationType::Height: mFromValue = rect_->SizeDelta().y; break;
    case AnimationType::Size:
      mFromValue = rect_->SizeDelta().x;
      mFromValue2 = rect_->SizeDelta().y;
      break;
    case AnimationType::Color: mFromColor = graphic_->color(); break;
    case AnimationType::Alpha: mFromValue = group_->Alpha(); break;
  }
}

// Numbers follow the progress without a clamp: a curve returning 1.2 takes a run from 0 to 100 up
// to 120. Only the colour blend is held between its two ends.
void UIAnimation::Apply(float time) {
  float p = Progress(time);
  float v = mFromValue + (mToValue - mFromValue) * p;
  float v2 = mFromValue2 + (mToValue2 - mFromValue2) * p;
  engine::Transform& t = gameObject()->transform();
  // The axis that is not animated is read back each frame, so an X and a Y animation can run on
  // one object without undoing each other. Color and Alpha may run without a RectTransform, hence
  // the null checks.
  Vec2 pos = rect_ ? rect_->AnchoredPosition() : Vec2{};
  Vec2 size = rect_ ? rect_->SizeDelta() : Vec2{};
  Vec3 scale = t.LocalScale();
  switch (mType) {
    case AnimationType::PositionX: rect_->SetAnchoredPosition({v, pos.y}); break;
    case AnimationType::PositionY: rect_->SetAnchoredPosition({pos.x, v}); break;
    case AnimationType::Position: rect_->SetAnchoredPosition({v, v2}); break;
    case AnimationType::ScaleX: t.SetLocalScale({v, scale.y, scale.z}); break;
    case AnimationType::ScaleY: t.SetLocalScale({scale.x, v, scale.z}); break;
    case AnimationType::Scale: t.SetLocalScale({v, v2, scale.z}); break;
    case AnimationType::RotationZ: {
      Vec3 e = t.LocalEulerAngles();
      t.SetLocalEulerAngles({e.x, e.y, v});
      break;
    }
    case AnimationType::Width: rect_->SetSizeDelta({v, size.y}); break;
    case AnimationType::Height: rect_->SetSizeDelta({size.x, v}); break;
    case AnimationType::Size: rect_->SetSizeDelta({v, v2}); break;
    case AnimationType::Color: graphic_->SetColor(engine::Color::Lerp(mFromColor, mToColor, engine::mathf::Clamp01(p))); break;
    case AnimationType::Alpha: group_->SetAlpha(v); break;
  }
}

void UIAnimation::Play() {
  if (mIsDestroyed || !gameObject()) return;
  if (!ResolveTargets()) return;
  // A delay pending from an earlier Play is cancelled, otherwise its Begin would restart the new
  // run partway.
  if (delay_) delay_->Kill();
  delay_.reset();
  // Read when Play is called, not when the delay ends, so a move of the animated property during
  // the wait is overwritten once the run begins.
  if (mUseCurrentFrom) ReadCurrent();
  // Shows the start value during the delay; without it the target keeps its present look until the
  // first Update of the run.
  if (mStartOnFirstFrame) Apply(0);
  if (mStartDelay > 0) {
    // Halts a run already in progress, so Update leaves the target alone during the wait.
    mIsPlaying = false;
    delay_ = engine::Tween::DelayedCall(mStartDelay, [this] {
      delay_.reset();
      Begin();
    });
    delay_->SetTarget(gameObject());
  } else {
    Begin();
  }
}

// Writes nothing to the target: the next Update does, with that frame's time already counted.
void UIAnimation::Begin() {
  mIsPlaying = true;
  mElapsedTime = 0;
}

// Cancels a pending delay as well, and does not call OnAnimationFinished.
void UIAnimation::Stop() {
  mIsPlaying = false;
  if (delay_) delay_->Kill();
  delay_.reset();
}

void UIAnimation::Start() {
  if (mPlayOnStart) Play();
}

void UIAnimation::Update() {
  if (!mIsPlaying || mIsDestroyed) return;
  mElapsedTime += engine::Time::UnscaledDeltaTime();
  // Applied before the end test, so the last frame, say at 1.02 s of a 1 s run, still writes the
  // value for progress 1.
  Apply(mElapsedTime);
  if (mElapsedTime < mDuration) return;
  mIsPlaying = false;
  switch (mLoopType) {
    // Each round passes through Play, so the start delay is waited again and time beyond the
    // duration is not carried over.
    case AnimationLoop::Repeat: Play(); break;
    case AnimationLoop::Reverse:
      // Both ends are known after the first run, so Play must not read the start again. A run from
      // 0 to 10 is followed by 10 to 0, then 0 to 10.
      mUseCurrentFrom = false;
      std::swap(mFromValue, mToValue);
      std::swap(mFromValue2, mToValue2);
      std::swap(mFromColor, mToColor);
      Play();
      break;
    case AnimationLoop::None: {
      // Copied because the callback may call a factory that reuses this component, and Make clears
      // the slot while the function would still be running.
      auto finished = OnAnimationFinished;
      if (mDestroyOnFinish) {
        // Marked before the callback runs, so a factory called from there passes over this
        // component and adds a new one, as happens in SwapText.
        mIsDestroyed = true;
        engine::Destroy(this);
      }
      if (finished) finished(gameObject());
      break;
    }
  }
}

// The delayed call holds a bare this, so it must not outlive the component.
void UIAnimation::OnDestroy() {
  mIsDestroyed = true;
  if (delay_) delay_->Kill();
}

// Reusing a live component keeps the factories from stacking two animations of one type on a
// target. Style, loop, curve, start delay and id are not reset, so a reused component keeps its
// earlier settings. A null target gives null.
UIAnimation* UIAnimation::Make(GameObject* target, AnimationType type, bool useCurrentFrom, float duration) {
  if (!target) return nullptr;
  UIAnimation* a = nullptr;
  std::vector<UIAnimation*> all;
  target->GetComponents(all);
  for (UIAnimation* c : all)
    if (!c->mIsDestroyed && c->mType == type) {
      a = c;
      break;
    }
  if (!a) a = target->AddComponent<UIAnimation>();
  // Ends the earlier run, which would otherwise go on with the new values before Play is called.
  a->Stop();
  a->mType = type;
  a->mUseCurrentFrom = useCurrentFrom;
  a->mDuration = duration;
  // Factory animations remove themselves after an unlooped run; components set up otherwise stay
  // by default.
  a->mDestroyOnFinish = true;
  a->OnAnimationFinished = nullptr;
  return a;
}

UIAnimation* UIAnimation::Single(GameObject* target, AnimationType type, float from, float to, float duration) {
  UIAnimation* a = Make(target, type, false, duration);
  if (a) a->mFromValue = from, a->mToValue = to;
  return a;
}

// x goes in the first value and y in the second, the order ReadCurrent and Apply use.
UIAnimation* UIAnimation::Pair(GameObject* target, AnimationType type, Vec2 from, Vec2 to, float duration) {
  UIAnimation* a = Make(target, type, false, duration);
  if (a) {
    a->mFromValue = from.x, a->mFromValue2 = from.y;
    a->mToValue = to.x, a->mToValue2 = to.y;
  }
  return a;
}

namespace {
// Turns a null component into a null target, which Make answers with null.
GameObject* Owner(engine::Component* c) { return c ? c->gameObject() : nullptr; }
}  // namespace

// Name is both the method and the enumerator, so the two must be spelled alike. The overload
// without from leaves the start value to ReadCurrent.
#define SINGLE_FACTORIES(Name, Target)                                                              \
  UIAnimation* UIAnimation::Name(Target* t, float from, float to, float duration) {                 \
    return Single(Owner(t), AnimationType::Name, from, to, duration);                               \
  }                                                                                                 \
  UIAnimation* UIAnimation::Name(Target* t, float to, float duration) {                             \
    UIAnimation* a = Make(Owner(t), AnimationType::Name, true, duration);                           \
    if (a) a->mToValue = to;                                                                        \
    return a;                                                                                       \
  }
SINGLE_FACTORIES(PositionX, engine::RectTransform)
SINGLE_FACTORIES(PositionY, engine::RectTransform)
SINGLE_FACTORIES(ScaleX, engine::RectTransform)
SINGLE_FACTORIES(ScaleY, engine::RectTransform)
SINGLE_FACTORIES(RotationZ, engine::RectTransform)
SINGLE_FACTORIES(Width, engine::RectTransform)
SINGLE_FACTORIES(Height, engine::RectTransform)
SINGLE_FACTORIES(Alpha, engine::CanvasGroup)
#undef SINGLE_FACTORIES

#define PAIR_FACTORIES(Name)                                                                        \
  UIAnimation* UIAnimation::Name(engine::RectTransform* t, Vec2 from, Vec2 to, float duration) {    \
    return Pair(Owner(t), AnimationType::Name, from, to, duration);                                 \
  }                                                                                                 \
  UIAnimation* UIAnimation::Name(engine::RectTransform* t, Vec2 to, float duration) {               \
    UIAnimation* a = Make(Owner(t), AnimationType::Name, true, duration);                           \
    if (a) a->mToValue = to.x, a->mToValue2 = to.y;                                                 \
    return a;                                                                                       \
  }
PAIR_FACTORIES(Position)
PAIR_FACTORIES(Scale)
PAIR_FACTORIES(Size)
#undef PAIR_FACTORIES

UIAnimation* UIAnimation::Color(engine::Graphic* graphic, engine::Color from, engine::Color to, float duration) {
  UIAnimation* a = Make(Owner(graphic), AnimationType::Color, false, duration);
  if (a) a->mFromColor = from, a->mToColor = to;
  return a;
}

UIAnimation* UIAnimation::Color(engine::Graphic* graphic, engine::Color to, float duration) {
  UIAnimation* a = Make(Owner(graphic), AnimationType::Color, true, duration);
  if (a) a->mToColor = to;
  return a;
}

namespace {
// Animations marked as destroyed are left out, so a finished one is not found or restarted through
// these helpers.
template <class F>
void ForEach(GameObject* g, F f) {
  if (!g) return;
  std::vector<UIAnimation*> all;
  g->GetComponents(all);
  for (UIAnimation* a : all)
    if (!a->mIsDestroyed) f(a);
}
}  // namespace

void UIAnimation::PlayAllById(GameObject* g, const std::string& id) {
  ForEach(g, [&](UIAnimation* a) {
    if (a->mId == id) a->Play();
  });
}
void UIAnimation::StopAllById(GameObject* g, const std::string& id) {
  ForEach(g, [&](UIAnimation* a) {
    if (a->mId == id) a->Stop();
  });
}
UIAnimation* UIAnimation::GetAnimation(GameObject* g, AnimationType type) {
  UIAnimation* found = nullptr;
  ForEach(g, [&](UIAnimation* a) {
    if (a->mType == type) found = a;  // the last one wins: the search runs from the end
  });
  return found;
}
UIAnimation* UIAnimation::GetAnimation(GameObject* g, const std::string& id) {
  UIAnimation* found = nullptr;
  ForEach(g, [&](UIAnimation* a) {
    if (a->mId == id) found = a;
  });
  return found;
}
void UIAnimation::DestoryAllAnimation(GameObject* g) {
  ForEach(g, [&](UIAnimation* a) {
    a->Stop();
    // The mark takes effect at once: Update, Play and Make disregard the component from here on.
    a->mIsDestroyed = true;
    engine::Destroy(a);
  });
}
void UIAnimation::StopAllAnimation(GameObject* g) {
  ForEach(g, [&](UIAnimation* a) { a->Stop(); });
}

// The fade-in is created in the finish callback of the fade-out, so the text changes while the
// label is invisible. With a duration of 0.4 each half takes 0.2. The label ends at alpha 1
// whatever alpha it had before.
void UIAnimation::SwapText(engine::Text* uiText, const std::string& text, float duration) {
  if (!uiText) return;
  engine::Color c = uiText->color();
  UIAnimation* out = Color(uiText, c.WithAlpha(1), c.WithAlpha(0), duration / 2);
  out->SetStyle(AnimationStyle::EaseOut);
  // The callback runs later, so it reaches the label through a Ref and gives up if that yields
  // null.
  engine::Ref<engine::Text> label(uiText);
  out->SetOnFinished([label, text, c, duration](GameObject*) {
    engine::Text* t = label.get();
    if (!t) return;
    t->SetText(text);
    UIAnimation* in = Color(t, c.WithAlpha(0), c.WithAlpha(1), duration / 2);
    in->SetStyle(AnimationStyle::EaseOut);
    in->Play();
  });
  out->Play();
}
