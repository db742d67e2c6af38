#pragma once
// The start scene's bootstrap component: brings up the game-wide modules once, then starts loading.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "startup/init/project_init_settings.h"

class Initializer : public engine::Component {
 public:
  std::shared_ptr<ProjectInitSettings> initSettings;
  // The scene's UI event system object (required).
  engine::Ref<engine::GameObject> eventSystem;

  void Awake() override;
  void Start() override;

  // true: load the game scene after the loading tasks; false: run the tasks only.
  void LoadGame(bool loadingScene);
  // Keeps the scene load from starting by itself (call before the first frame).
  void EnableManualActivation() { manualActivation = true; }
  bool ManualActivation() const { return manualActivation; }

  static Initializer* initializer();
  static ProjectInitSettings* InitSettings();
  // The object every module parents what it creates under.
  static engine::GameObject* InitializerObject();
  static engine::Transform* InitializerTransform();

 private:
  bool manualActivation = false;
};
