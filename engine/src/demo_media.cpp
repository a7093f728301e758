#include "demo_media.h"

#include "engine/files.h"
#include "engine/particles.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/widgets.h"

namespace engine {
namespace {
constexpr const char* kCharacterDir = "resource/common/characters/";
constexpr const char* kStarsFile = "resource/particles/stars.json";
}  // namespace

void addDemoMedia(Group* g) {
  Files& files = rt().files();
  // The demo skeletons: the character, the flower growing, the hand hint.
  struct Demo {
    const char* dir;
    const char* name;
    float x, y, scale;
    const char* animation;
    bool loop;
  };
  const Demo demos[] = {
      {kCharacterDir, "nuba", 150, 760, 0.4f, "idle", false},  // once: the demo then idles
      {"books/nuba/pipes/", "flower", 760, 760, 0.35f, "grow", false},
      {"resource/common/instructions/", "hand1", 840, 720, 0.45f, "animation", false},
  };
  for (const Demo& d : demos) {
    const std::string dir = files.pathFor(d.dir);
    const std::string base = dir + d.name;
    auto data = loadSkeleton(base + ".json", base + ".atlas", dir);
    if (!data) continue;
    auto view = newSkeletonView(g, data, d.x, d.y);
    view->xScale = d.scale;
    view->yScale = -d.scale;  // the files' y axis points up
    view->name = std::string("demoSkeleton.") + d.name;
    view->state().setAnimation(0, d.animation, d.loop);
  }

  // A sprite over the demo picture cut in four: one pass, then it rests.
  const nlohmann::json grid = {{"width", 100}, {"height", 100}, {"numFrames", 4}};
  if (auto sheet = ImageSheet::make(rt().resources().image("resource/demo/demo.png"), grid, "demo sheet")) {
    SpriteSequence quarters;
    quarters.name = "quarters";
    quarters.count = 4;
    quarters.time = 1600;
    quarters.loopCount = 2;
    auto sprite = newSprite(g, sheet, {quarters});
    sprite->x = 560;
    sprite->y = 680;
    sprite->name = "demoSprite";
    sprite->play();
  }

  // The stars burst once on every press; nothing moves in between.
  auto stars = newGroup(g);
  stars->name = "demoStars";
  ButtonOptions o;
  o.id = "demoStarsButton";
  o.label = "Stars!";
  o.fontSize = 30;
  o.width = 150;
  o.height = 60;
  Ref<Group> starsRef = stars;
  o.onRelease = [starsRef](Event&) {
    Group* s = starsRef.get();
    if (!s) return;
    s->removeAll();  // the last burst has ended by now, or is cut short
    if (auto params = rt().files().loadJson(kStarsFile)) {
      const std::string base = rt().files().pathFor("resource/particles/");
      newEmitter(s, *params, base, 330, 560);
    }
  };
  auto button = std::make_shared<PushButton>(o);
  button->x = 330;
  button->y = 680;
  auto bg = newRect(g, 330, 680, 150, 60);
  bg->setFillColor(0.3f, 0.35f, 0.75f);
  g->insert(button);
}

}  // namespace engine
