#pragma once
// Base of everything that lives in a scene, and a weak reference that turns null once its target is gone.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace engine {

class Object {
 public:
  Object();
  explicit Object(std::string name);
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  uint64_t InstanceId() const { return id_; }
  // True from the moment Destroy() is called; the memory is released at the end of the frame.
  bool IsDestroyed() const { return destroyed_; }
  std::weak_ptr<const void> LifeToken() const { return life_; }

 protected:
  friend class GameObject;
  friend class Scene;
  friend class Runtime;
  bool destroyed_ = false;

 private:
  std::string name_;
  uint64_t id_;
  std::shared_ptr<const void> life_;
};

// Non-owning handle; get() answers nullptr after the object was destroyed, never a dangling pointer.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p) {
    if (p) token_ = p->LifeToken();
  }
  template <class U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const {
    if (!ptr_ || token_.expired() || ptr_->IsDestroyed()) return nullptr;
    return ptr_;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() {
    ptr_ = nullptr;
    token_.reset();
  }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<const void> token_;
};

}  // namespace engine
