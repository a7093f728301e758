#pragma once
// The maker's splash "scenes.wbwsplash": the maker's jingle over a
// two-picture animation; it moves on to the series' splash by itself.
#include <memory>

#include "engine/audio.h"
#include "engine/scenes.h"

namespace app {

class SceneLayer;

class WbwSplash : public engine::Scene {
 public:
  static constexpr const char* kLayoutFile = "resource/splash/wbwsplash.xml";
  static constexpr const char* kResourcePath = "resource/splash/";
  static constexpr const char* kJingle = "resource/common/sound/wobblewick.mp3";
  static constexpr const char* kCrowd = "resource/common/sound/crowd.mp3";
  static constexpr double kSwapMs = 1500;
  static constexpr double kLeaveMs = 3500;

  WbwSplash();
  ~WbwSplash() override;

  void create(engine::SceneEvent& e) override;
  void show(engine::SceneEvent& e) override;
  void destroy(engine::SceneEvent& e) override;

  SceneLayer* layer() const { return layer_.get(); }

 private:
  void swapPictures();
  std::unique_ptr<SceneLayer> layer_;
  engine::SoundHandle jingle_;
};

}  // namespace app
