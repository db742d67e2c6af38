#pragma once
// A callable kept inside the object up to a fixed size, for callbacks made during play (tween ends,
// setters). std::function keeps only trivially copyable callables of two pointers in place, so a
// lambda holding a Ref (a pointer and a weak token) costs a heap block each time; this one does not.
// Larger callables still work, on the heap.

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature, size_t Size = 56>
class InlineFunction;

template <class T>
struct IsStdFunction : std::false_type {};
template <class S>
struct IsStdFunction<std::function<S>> : std::true_type {};

template <class R, class... Args, size_t Size>
class InlineFunction<R(Args...), Size> {
 public:
  InlineFunction() = default;
  InlineFunction(std::nullptr_t) {}
  template <class F, class D = std::decay_t<F>,
            std::enable_if_t<!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, Args...>, int> = 0>
  InlineFunction(F&& f) {
    if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || IsStdFunction<D>::value) {
      if (!f) return;
    }
    if constexpr (Inline<D>()) {
      new (storage_) D(std::forward<F>(f));
    } else {
      *reinterpret_cast<D**>(storage_) = new D(std::forward<F>(f));
    }
    ops_ = &kOps<D>;
  }
  InlineFunction(const InlineFunction& o) {
    if (o.ops_) o.ops_->copy(storage_, o.storage_);
    ops_ = o.ops_;
  }
  InlineFunction(InlineFunction&& o) noexcept {
    if (o.ops_) o.ops_->move(storage_, o.storage_);
    ops_ = std::exchange(o.ops_, nullptr);
  }
  InlineFunction& operator=(const InlineFunction& o) {
    if (this != &o) {
      InlineFunction copy(o);
      *this = std::move(copy);
    }
    return *this;
  }
  InlineFunction& operator=(InlineFunction&& o) noexcept {
    if (this != &o) {
      Reset();
      if (o.ops_) o.ops_->move(storage_, o.storage_);
      ops_ = std::exchange(o.ops_, nullptr);
    }
    return *this;
  }
  InlineFunction& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }
  ~InlineFunction() { Reset(); }

  explicit operator bool() const { return ops_ != nullptr; }
  R operator()(Args... args) const {
    if (!ops_) throw std::bad_function_call();
    return ops_->call(const_cast<unsigned char*>(storage_), std::forward<Args>(args)...);
  }

 private:
  struct Ops {
    R (*call)(void*, Args&&...);
    void (*copy)(void*, const void*);
    void (*move)(void*, void*);  // the source is left empty: nothing of it to destroy
    void (*destroy)(void*);
  };
  template <class D>
  static constexpr bool Inline() {
    return sizeof(D) <= Size && alignof(D) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<D>;
  }
  template <class D>
  static D* Get(void* s) {
    if constexpr (Inline<D>())
      return std::launder(reinterpret_cast<D*>(s));
    else
      return *reinterpret_cast<D**>(s);
  }
  template <class D>
  static constexpr Ops kOps = {
      [](void* s, Args&&... a) -> R { return std::invoke(*Get<D>(s), std::forward<Args>(a)...); },
      [](void* d, const void* s) {
        const D& from = *Get<D>(const_cast<void*>(s));
        if constexpr (Inline<D>())
          new (d) D(from);
        else
          *reinterpret_cast<D**>(d) = new D(from);
      },
      [](void* d, void* s) {
        if constexpr (Inline<D>()) {
          new (d) D(std::move(*Get<D>(s)));
          Get<D>(s)->~D();
        } else {
          *reinterpret_cast<D**>(d) = *reinterpret_cast<D**>(s);
        }
      },
      [](void* s) {
        if constexpr (Inline<D>())
          Get<D>(s)->~D();
        else
          delete Get<D>(s);
      },
  };
  void Reset() {
    if (ops_) ops_->destroy(storage_);
    ops_ = nullptr;
  }

  alignas(std::max_align_t) unsigned char storage_[Size];
  const Ops* ops_ = nullptr;
};

}  // namespace engine
