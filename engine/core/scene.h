#pragma once
// Scenes: sets of root objects built from registered builders, loaded at once or over frames.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"

namespace engine {

class GameObject;

class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
  ~Scene();
  const std::string& Name() const { return name_; }
  int BuildIndex() const { return buildIndex_; }
  int RootCount() const { return static_cast<int>(roots_.size()); }
  GameObject* Root(int i) const { return roots_[i].get(); }

 private:
  friend class GameObject;
  friend class Runtime;
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

// Progress of an asynchronous scene load. Progress stops at 0.9 until activation is allowed.
class AsyncOperation {
 public:
  float Progress() const { return progress_; }
  bool IsDone() const { return done_; }
  bool AllowSceneActivation() const { return allowActivation_; }
  void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
  Event<> completed;

 private:
  friend class Runtime;
  int buildIndex_ = -1;
  float progress_ = 0;
  bool done_ = false;
  bool allowActivation_ = true;
};

// A scene in the build list: its builder creates the scene's objects (the scene is active meanwhile).
struct SceneDesc {
  std::string name;
  std::function<void()> build;
};

}  // namespace engine
