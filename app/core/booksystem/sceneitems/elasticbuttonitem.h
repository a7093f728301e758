#pragma once
// "elasticbutton": an image that squashes while pressed, springs back when
// released and calls its callback 300 ms after the release. It takes every
// touch and tap that reaches it.
#include <functional>

#include "core/booksystem/sceneitems/sceneitemabstract.h"
#include "engine/timers.h"

namespace app {

class ElasticButtonItem : public SceneItemAbstract {
 public:
  static constexpr double kSpringMs = 1000, kCallbackDelayMs = 300;

  ElasticButtonItem() { pType = "elasticbutton"; }
  ~ElasticButtonItem() override;
  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override;
  // Cancels the group's tweens and the pending call, forgets the callback
  // and removes the image; the group goes with whatever holds it.
  void destroy() override;

  void setCallback(std::function<void()> callback) { pCallback = std::move(callback); }

  engine::Ref<engine::Image> pMainImage;
  std::function<void()> pCallback;
  engine::TimerHandle pTimer;

 private:
  bool onTouch(engine::Event& e);
  void press(engine::Group& group, int touchId);
  void release(engine::Group& group, int touchId);
  void detach();

  engine::ListenerId touchListener_ = 0, tapListener_ = 0;
  bool pressed_ = false;
  int touchId_ = 0;
};

}  // namespace app
