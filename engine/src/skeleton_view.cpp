// The skeleton's display object: its clock and its factory.
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/skeleton.h"

namespace engine {

SkeletonView::SkeletonView(std::shared_ptr<const SkeletonData> data, std::shared_ptr<AnimationStateData> stateData)
    : stateData_(stateData ? std::move(stateData) : std::make_shared<AnimationStateData>(data)),
      skeleton_(data),
      state_(stateData_) {
  if (!hasRuntime()) return;
  runtime_ = &rt();
  // The listener outlives nothing: it is removed with the object, and holds
  // the object while it runs (a listener of the state may remove it).
  clock_ = runtime_->addEventListener("enterFrame", [this](Event& e) {
    auto keep = weak_from_this().lock();
    if (!isRemoved()) frame(e.fields.num("time") / 1000.0);
    return false;
  });
}

SkeletonView::~SkeletonView() { detachClock(); }

void SkeletonView::detachClock() {
  if (clock_ && hasRuntime() && &rt() == runtime_) runtime_->removeEventListener(clock_);
  clock_ = 0;
}

void SkeletonView::markRemoved() {
  detachClock();
  state_.setListener(nullptr);  // events still queued reach nobody
  DisplayObject::markRemoved();
}

void SkeletonView::pause() { time_.pause(); }

void SkeletonView::resume() { time_.resume(); }

void SkeletonView::frame(double seconds) {
  if (auto delta = time_.step(seconds)) update(static_cast<float>(*delta));
}

void SkeletonView::update(float delta) {
  state_.update(delta);
  auto keep = weak_from_this().lock();  // listeners run inside apply
  state_.apply(skeleton_);
  if (isRemoved()) return;
  skeleton_.updateWorldTransform();
  if (hasRuntime()) rt().markDirty();
}

std::shared_ptr<const SkeletonData> loadSkeleton(const std::string& jsonFile, const std::string& atlasFile,
                                                 const std::string& imagesPath) {
  auto atlas = Atlas::load(atlasFile, imagesPath);
  if (!atlas) return nullptr;
  return loadSkeletonData(jsonFile, std::move(atlas));
}

Ref<SkeletonView> newSkeletonView(Group* parent, std::shared_ptr<const SkeletonData> data, float x, float y) {
  if (!data) return {};
  auto view = std::make_shared<SkeletonView>(std::move(data));
  view->x = x;
  view->y = y;
  Ref<SkeletonView> ref(view);
  (parent ? parent : &rt().stage())->insert(std::move(view));
  rt().markDirty();
  return ref;
}

}  // namespace engine
