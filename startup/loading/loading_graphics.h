#pragma once
// The loading screen of the start scene: background, title, a bar that fills over loadingTime, then a
// 0.6 s fade-out after which it removes itself. It survives the scene change.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/time/routine.h"

namespace engine {
class Image;
class Text;
class Canvas;
}  // namespace engine

class LoadingGraphics : public engine::Component {
 public:
  static constexpr float FADE_DURATION = 0.6f;

  float loadingTime = 5.5f;
  engine::Text* loadingText = nullptr;
  engine::Image* backgroundImage = nullptr;
  engine::Canvas* canvasScaler = nullptr;
  engine::Image* PrograssBg = nullptr;
  engine::Image* PrograssBar = nullptr;
  engine::Image* Title = nullptr;
  engine::Text* TxtLoading = nullptr;

  bool IsLoading() const { return isLoading; }
  // Whether a loading screen is still up and not yet fading out.
  static bool IsShowing();
  bool Finished() const { return finished_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Ends the bar at once and fades out (the splash ad ends the loading screen this way).
  void FinishStep();

 private:
  void OnLoading(float progress, const std::string& message);
  engine::Routine Animate();
  bool isLoading = true;
  bool finished_ = false;
  float timer_ = 0;
  engine::RoutineHandle animation_;
  int loadingSub_ = 0;
  int finishedSub_ = 0;
};

// Builds the loading screen (canvas, art and the component) as a root of the active scene.
LoadingGraphics* BuildLoadingScreen(float loadingTime);
