#pragma once
// Something a timer, transition or callback waits on: it fires only while
// its owner lives. Made from a display Ref (alive while in the tree) or from
// any shared_ptr (alive while owned).
#include <memory>

#include "engine/display.h"

namespace engine {

class Lifetime {
 public:
  Lifetime() = default;  // no owner: always alive
  template <class T>
  Lifetime(const Ref<T>& r) : display_(r.weak()), kind_(Kind::Display) {}
  template <class T>
  Lifetime(const std::shared_ptr<T>& p) : token_(p), kind_(Kind::Token) {}
  template <class T>
  Lifetime(const std::weak_ptr<T>& p) : token_(p), kind_(Kind::Token) {}

  bool alive() const {
    switch (kind_) {
      case Kind::None: return true;
      case Kind::Display: {
        auto d = display_.lock();
        return d && !d->isRemoved();
      }
      case Kind::Token: return !token_.expired();
    }
    return false;
  }

 private:
  enum class Kind { None, Display, Token };
  std::weak_ptr<DisplayObject> display_;
  std::weak_ptr<const void> token_;
  Kind kind_ = Kind::None;
};

}  // namespace engine
