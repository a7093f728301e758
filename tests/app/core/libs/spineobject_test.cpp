#include "core/libs/spineobject.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/core/sound_fixture.h"
#include "engine/audio.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "support/harness.h"

namespace fs = std::filesystem;

namespace app {
namespace {

// A probe skeleton with an easy pose to read: the bone "arm" turns linearly.
//   idle  2 s, loops: 0 -> 90 -> 0
//   ok    1 s: 0 -> 180; events "blink" (int 3) at 0.25 s, "playFX" "yeey" at 0.5 s
//   wrong 0.5 s: held at 90
// The slot "body" is half transparent, "hand" opaque.
const char* kProbe = R"({
  "skeleton": {"spine": "3.8.99"},
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "length": 50}],
  "slots": [
    {"name": "body", "bone": "root", "color": "ff000080", "attachment": "box"},
    {"name": "hand", "bone": "arm", "color": "00ff00ff", "attachment": "box"}
  ],
  "skins": [{"name": "default", "attachments": {
    "body": {"box": {"path": "square", "width": 40, "height": 40}},
    "hand": {"box": {"path": "square", "x": 50, "width": 10, "height": 10}}
  }}],
  "events": {"playFX": {"string": ""}, "blink": {"int": 0}},
  "animations": {
    %IDLE%
    "ok": {
      "bones": {"arm": {"rotate": [{"angle": 0}, {"time": 1, "angle": 180}]}},
      "events": [{"time": 0.25, "name": "blink", "int": 3}, {"time": 0.5, "name": "playFX", "string": "yeey"}]
    },
    "wrong": {"bones": {"arm": {"rotate": [{"angle": 90}, {"time": 0.5, "angle": 90}]}}}
  }
})";
const char* kIdle = R"("idle": {"bones": {"arm": {"rotate": [{"angle": 0}, {"time": 1, "angle": 90}, {"time": 2, "angle": 0}]}}},)";

const char* kAtlas = "\nprobe.png\nsize: 16, 16\nformat: RGBA8888\nsquare\n  xy: 0, 0\n  size: 16, 16\n";

std::string replaced(std::string text, const std::string& key, const std::string& with) {
  return text.replace(text.find(key), key.size(), with);
}

void write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// A resource tree of its own: the shipped character, the probe with and
// without "idle", and the effect its "playFX" names.
std::string makeContent() {
  std::string pattern = (fs::temp_directory_path() / "nf-spine-XXXXXX").string();
  const fs::path root = mkdtemp(pattern.data());
  fs::create_directories(root / "resource/common");
  fs::copy(fs::path(NF_TEST_CONTENT) / "resource/common/characters", root / "resource/common/characters",
           fs::copy_options::recursive);
  write(root / "probe/probe.json", replaced(kProbe, "%IDLE%", kIdle));
  write(root / "probe/still.json", replaced(kProbe, "%IDLE%", ""));
  write(root / "probe/probe.atlas", kAtlas);
  write(root / "probe/broken.json", "{ not json");
  write(root / "probe/nopage.atlas", replaced(kAtlas, "probe.png", "missing.png"));
  write(root / "probe/badpage.atlas", replaced(kAtlas, "probe.png", "bad.png"));
  write(root / "probe/bad.png", "not a picture");
  std::vector<std::uint8_t> white(16 * 16 * 4, 255);
  engine::savePng((root / "probe/probe.png").string(), 16, 16, white.data());
  testing::writeFile(root / "resource/common/sound/yeey.mp3", testing::wavBytes(200));
  return root.string();
}

class SpineObjectTest : public engine::test::EngineTest {
 protected:
  SpineObjectTest() : EngineTest(makeContent()) {}
  ~SpineObjectTest() override {
    std::error_code ec;
    fs::remove_all(contentDir(), ec);
  }
  void SetUp() override {
    EngineTest::SetUp();
    auto audio = engine::makeVirtualAudio();
    mixer = audio.get();
    runtime().setAudio(std::move(audio));
  }
  void TearDown() override {
    removeSceneSpineObjects();
    EngineTest::TearDown();
  }

  engine::Ref<SpineObject> probe(const std::string& file = "probe/probe.json", engine::Group* parent = nullptr) {
    SpineOptions o;
    o.skeletonFile = file;
    o.atlasFile = "probe/probe.atlas";
    o.imagesPath = "probe/";
    o.parent = parent;
    return newSpineObject(o);
  }
  // Records "phase:animation" of every "spine" event.
  void listen(const engine::Ref<SpineObject>& o) {
    o->addEventListener("spine", [this](engine::Event& e) {
      std::string line = e.phase + ":" + e.fields.str("animationName");
      if (e.phase == "complete") line += "#" + std::to_string(e.fields.get<int>("loopCount"));
      if (auto* d = e.fields.find<SpineEventData>("data")) line += "=" + d->name;
      heard.push_back(line);
      return false;
    });
  }
  static float arm(const engine::Ref<SpineObject>& o) { return o->findBone("arm")->rotation; }
  int plays() const {
    int n = 0;
    for (const auto& r : mixer->record()) n += r.action == engine::AudioRecord::Action::Play;
    return n;
  }

  engine::VirtualAudio* mixer = nullptr;
  std::vector<std::string> heard;
};

TEST_F(SpineObjectTest, CharacterReadsItsAtlasBesideItAndIdlesFromCreation) {
  SpineOptions o;
  o.skeletonFile = "resource/common/characters/nuba.json";
  o.imagesPath = "resource/common/characters/";
  o.x = 300;
  o.y = 400;
  auto nuba = newSpineObject(o);
  ASSERT_TRUE(nuba);
  EXPECT_EQ(nuba->x, 300);
  EXPECT_EQ(nuba->y, 400);
  EXPECT_EQ(nuba->parent(), &stage());
  EXPECT_EQ(nuba->getCurrentAnimation(), "idle");
  EXPECT_EQ(countLogs("Error"), 0);

  auto still = probe("probe/still.json");
  ASSERT_TRUE(still);
  EXPECT_EQ(still->getCurrentAnimation(), std::nullopt);
  advance(500);
  EXPECT_EQ(arm(still), 0);  // setup pose
}

TEST_F(SpineObjectTest, FirstFrameAdvancesNothingAfterALongRun) {
  advance(60000);
  auto o = probe();
  advance(34);  // the first frame
  EXPECT_FLOAT_EQ(o->state().current(0)->trackTime, 0);
  EXPECT_FLOAT_EQ(arm(o), 0);
  advance(500);
  EXPECT_NEAR(o->state().current(0)->trackTime, 0.5, 0.04);
}

TEST_F(SpineObjectTest, OkThenQueuedIdle) {
  auto o = probe();
  listen(o);
  o->setAnimation(0, "ok", false, 0.1f);
  o->addAnimation(0, "idle", true, 0, 0.1f);
  EXPECT_EQ(o->getCurrentAnimation(), "ok");
  advance(900);
  EXPECT_EQ(o->getCurrentAnimation(), "ok");
  advance(400);
  EXPECT_EQ(o->getCurrentAnimation(), "idle");
  const std::vector<std::string> expected = {
      "end:idle",  // the creation's idle, replaced by "ok" without a mix
      "start:ok", "animationEvent:ok=blink", "animationEvent:ok=playFX", "complete:ok#1", "start:idle", "end:ok",
  };
  EXPECT_EQ(heard, expected);
}

TEST_F(SpineObjectTest, MixesComeFromTheCallNotFromSetMix) {
  auto o = probe("probe/still.json");
  o->setMix("ok", "wrong", 0.5f);
  o->setAnimation(0, "ok", false);
  advance(1100);
  EXPECT_FLOAT_EQ(arm(o), 180);
  // Without a mix the new animation takes over at once, whatever was declared.
  o->setAnimation(0, "wrong", false);
  advance(34);
  EXPECT_FLOAT_EQ(arm(o), 90);

  o->setAnimation(0, "ok", false);
  advance(1100);
  o->setAnimation(0, "wrong", false, 0.5f);
  advance(250);
  EXPECT_GT(arm(o), 100);
  EXPECT_LT(arm(o), 170);
  advance(300);
  EXPECT_FLOAT_EQ(arm(o), 90);
}

TEST_F(SpineObjectTest, DeclaredMixMovesTheStartOfAQueuedEntry) {
  auto o = probe();
  o->setMix("ok", "idle", 0.4f);
  o->setAnimation(0, "ok", false);
  o->addAnimation(0, "idle", true, 0, 0.4f);
  advance(534);
  EXPECT_EQ(o->getCurrentAnimation(), "ok");
  advance(134);
  EXPECT_EQ(o->getCurrentAnimation(), "idle");
}

TEST_F(SpineObjectTest, UnknownNamesAreLoggedAndChangeNothing) {
  auto o = probe();
  o->setAnimation(0, "dance", true);
  o->addAnimation(0, "jump", false);
  EXPECT_EQ(countLogs("No existing animation: dance"), 1);
  EXPECT_EQ(countLogs("Animation not found: jump"), 1);
  EXPECT_EQ(o->getCurrentAnimation(), "idle");
  EXPECT_EQ(o->state().current(0)->next, nullptr);
  EXPECT_EQ(o->getCurrentAnimation(3), std::nullopt);
  EXPECT_EQ(o->getAnimationDuration("ok"), 1.f);
  EXPECT_EQ(o->getAnimationDuration("dance"), std::nullopt);
  EXPECT_EQ(o->findSlot("tail"), nullptr);
  EXPECT_EQ(o->findBone("tail"), nullptr);
}

TEST_F(SpineObjectTest, PauseHoldsStillAndResumeGoesOnWithoutAJump) {
  auto o = probe();
  advance(500);
  const float time = o->state().current(0)->trackTime;
  const float pose = arm(o);
  EXPECT_GT(pose, 0);
  o->pause();
  advance(3000);
  EXPECT_FLOAT_EQ(arm(o), pose);
  o->resume();
  advance(34);  // the first frame after resume
  EXPECT_FLOAT_EQ(o->state().current(0)->trackTime, time);
  advance(200);
  EXPECT_NEAR(o->state().current(0)->trackTime, time + 0.2f, 0.04f);
}

TEST_F(SpineObjectTest, PlayFXPlaysItsEffectRightAfterTheEvent) {
  runtime().audio()->reserveChannels(4);
  auto o = probe();
  std::vector<int> playsAtEvent;
  o->addEventListener("spine", [&](engine::Event& e) {
    if (e.phase == "animationEvent") playsAtEvent.push_back(plays());
    return false;
  });
  o->setAnimation(0, "ok", false);
  advance(700);
  EXPECT_EQ(playsAtEvent, (std::vector<int>{0, 0}));  // "blink", then "playFX" before its effect
  ASSERT_EQ(plays(), 1);
  const engine::AudioRecord& r = mixer->record().front();
  EXPECT_TRUE(r.file.ends_with("/resource/common/sound/yeey.mp3")) << r.file;
  EXPECT_GT(r.channel, 4);
  EXPECT_EQ(r.loops, 0);

  // A second pass plays it again; a missing effect is only logged.
  o->setAnimation(0, "ok", false);
  advance(700);
  EXPECT_EQ(plays(), 2);
  fs::remove(fs::path(contentDir()) / "resource/common/sound/yeey.mp3");
  auto other = probe();
  other->setAnimation(0, "ok", false);
  advance(700);
  EXPECT_EQ(plays(), 2);
  EXPECT_GE(countLogs("yeey.mp3"), 1);
}

TEST_F(SpineObjectTest, FillColourKeepsEachSlotsAlpha) {
  auto o = probe();
  o->setFillColor(1, 0, 0, 0.2f);
  const engine::Color body = o->findSlot("body")->color, hand = o->findSlot("hand")->color;
  EXPECT_EQ((std::vector<float>{body.r, body.g, body.b}), (std::vector<float>{1, 0, 0}));
  EXPECT_NEAR(body.a, 128 / 255.f, 1e-4);
  EXPECT_EQ((std::vector<float>{hand.r, hand.g, hand.b, hand.a}), (std::vector<float>{1, 0, 0, 1}));
}

TEST_F(SpineObjectTest, RemovalStopsTheClockAndTheEvents) {
  auto layer = engine::newGroup();
  auto inLayer = probe("probe/probe.json", layer.get());
  auto alone = probe();
  std::vector<std::shared_ptr<SpineObject>> held = {inLayer.lock(), alone.lock()};
  for (const auto& o : held) o->setAnimation(0, "ok", false);  // "playFX" at 0.5 s
  advance(100);
  const float time = held[0]->state().current(0)->trackTime;
  EXPECT_GT(time, 0);
  // Removing the group that holds it ends it as well.
  layer->removeSelf();
  EXPECT_FALSE(inLayer);
  held[1]->removeSelf();
  held[1]->removeSelf();  // twice: nothing more
  EXPECT_FALSE(alone);
  EXPECT_EQ(held[1]->parent(), nullptr);
  advance(2000);
  for (const auto& o : held) EXPECT_FLOAT_EQ(o->state().current(0)->trackTime, time);
  EXPECT_EQ(plays(), 0);
  // What a stale holder still calls is harmless.
  held[1]->setAnimation(0, "wrong", false);
  held[1]->setFillColor(0, 0, 1);
  EXPECT_EQ(held[1]->getCurrentAnimation(), "wrong");
}

TEST_F(SpineObjectTest, ListenerMayRemoveTheObject) {
  auto o = probe();
  int completes = 0;
  o->addEventListener("spine", [&](engine::Event& e) {
    if (e.phase == "complete") {
      ++completes;
      if (auto* self = e.target.get()) self->removeSelf();
    }
    return false;
  });
  o->setAnimation(0, "ok", false);
  o->addAnimation(0, "idle", true);
  advance(3000);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(o);
}

// A child that notes when its parent object goes.
class RemovalWitness : public engine::Group {
 public:
  RemovalWitness(std::vector<std::string>& out, std::string tag) : out_(out), tag_(std::move(tag)) {}

 protected:
  void markRemoved() override {
    out_.push_back(tag_);
    Group::markRemoved();
  }

 private:
  std::vector<std::string>& out_;
  std::string tag_;
};

TEST_F(SpineObjectTest, SceneChangeListRemovesNewestFirst) {
  std::vector<std::string> order;
  auto tracked = [&](const std::string& tag) {
    auto o = probe();
    o->insert(std::make_shared<RemovalWitness>(order, tag));
    removeAtNextSceneChange(o);
    return o;
  };
  auto a = tracked("a"), b = tracked("b"), c = tracked("c");
  auto untracked = probe();
  b->removeSelf();  // taken off the list
  EXPECT_EQ(sceneSpineObjectCount(), 2);
  order.clear();
  removeSceneSpineObjects();
  EXPECT_EQ(order, (std::vector<std::string>{"c", "a"}));
  EXPECT_EQ(sceneSpineObjectCount(), 0);
  EXPECT_TRUE(untracked);
}

struct Broken {
  const char* what;
  const char* skeleton;
  const char* atlas;
  const char* logged;
};
void PrintTo(const Broken& b, std::ostream* os) { *os << b.what; }

class SpineObjectBrokenTest : public SpineObjectTest, public ::testing::WithParamInterface<Broken> {};

TEST_P(SpineObjectBrokenTest, GivesNothingAndLogs) {
  SpineOptions o;
  o.skeletonFile = GetParam().skeleton;
  o.atlasFile = GetParam().atlas;
  o.imagesPath = "probe/";
  const int before = stage().numChildren();
  EXPECT_FALSE(newSpineObject(o));
  EXPECT_GE(countLogs(GetParam().logged), 1);
  EXPECT_EQ(stage().numChildren(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SpineObjectBrokenTest,
    ::testing::Values(Broken{"no skeleton file", "probe/absent.json", "probe/probe.atlas", "[SPINE] - File not found: probe/absent.json"},
                      Broken{"no atlas file", "probe/probe.json", "probe/absent.atlas", "[SPINE] - File not found: probe/absent.atlas"},
                      Broken{"default atlas missing", "probe/broken.json", "", "[SPINE] - File not found: probe/broken.atlas"},
                      Broken{"page image missing", "probe/probe.json", "probe/nopage.atlas", "probe/missing.png"},
                      Broken{"page image undecodable", "probe/probe.json", "probe/badpage.atlas", "probe/bad.png"},
                      Broken{"skeleton not JSON", "probe/broken.json", "probe/probe.atlas", "[SPINE] - Error: skeleton does not decode"}),
    [](const auto& info) {
      std::string n = info.param.what;
      for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

}  // namespace
}  // namespace app
