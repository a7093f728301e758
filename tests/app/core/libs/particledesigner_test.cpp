#include "core/libs/particledesigner.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "support/harness.h"

namespace fs = std::filesystem;

namespace app::particledesigner {
namespace {

void write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

std::string params(const std::string& texture) {
  return R"({"maxParticles": 12, "duration": -1, "startColorRed": 0.1, "startColorAlpha": 0.7, "textureFileName": ")" +
         texture + "\"}";
}

// The shipped particles folder, and a few files of other callers.
std::string makeContent() {
  std::string pattern = (fs::temp_directory_path() / "nf-particles-XXXXXX").string();
  const fs::path root = mkdtemp(pattern.data());
  fs::create_directories(root / "resource");
  fs::copy(fs::path(NF_TEST_CONTENT) / "resource/particles", root / "resource/particles", fs::copy_options::recursive);
  write(root / "resource/particles/seabubbles.json", params("bubble.png"));
  write(root / "resource/particles/bluestars.json", params("star.png"));
  write(root / "resource/particles/star.json", params("star.png"));
  write(root / "specialgames/paleontology/resource/digemitter.json", params("dig.png"));
  write(root / "resource/particles/broken.json", "{\"maxParticles\": ");
  write(root / "resource/particles/list.json", "[1, 2]");
  return root.string();
}

class ParticleDesignerTest : public engine::test::EngineTest {
 protected:
  ParticleDesignerTest() : EngineTest(makeContent()) {}
  ~ParticleDesignerTest() override {
    std::error_code ec;
    fs::remove_all(contentDir(), ec);
  }
};

TEST_F(ParticleDesignerTest, StarsBurstHasSixColoursAndTheCommonTexture) {
  auto parent = engine::newGroup();
  ParticleEffect burst = newEmitter(parent.get(), "resource/particles/stars.json");
  ASSERT_TRUE(burst);
  auto* group = dynamic_cast<engine::Group*>(burst.display.get());
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->parent(), parent.get());
  ASSERT_EQ(group->numChildren(), 6);
  ASSERT_EQ(burst.emitters.size(), 6u);

  const auto file = *runtime().files().loadJson("resource/particles/stars.json");
  for (size_t i = 0; i < kStarColors.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(burst.emitters[i]);
    EXPECT_EQ(group->child(static_cast<int>(i)), burst.emitters[i].get());
    const engine::EmitterConfig& c = burst.emitters[i]->config();
    const StarColor& want = kStarColors[i];
    for (const engine::Color& got : {c.startColor, c.finishColor}) {
      EXPECT_FLOAT_EQ(got.r, want.r);
      EXPECT_FLOAT_EQ(got.g, want.g);
      EXPECT_FLOAT_EQ(got.b, want.b);
    }
    // Everything else is the file's, the same for all six.
    EXPECT_FLOAT_EQ(c.startColor.a, file["startColorAlpha"].get<float>());
    EXPECT_FLOAT_EQ(c.finishColor.a, file["finishColorAlpha"].get<float>());
    EXPECT_EQ(c.maxParticles, file["maxParticles"].get<int>());
    EXPECT_EQ(c.texture, "resource/particles/" + file["textureFileName"].get<std::string>());
  }
  EXPECT_TRUE(runtime().resources().image(burst.emitters[0]->config().texture)->valid());
  EXPECT_EQ(countLogs("Error"), 0);

  // A burst of finite duration ends by itself; start fires it again.
  advance(100);
  EXPECT_GT(burst.emitters[0]->particleCount(), 0);
  advance(3000);
  for (const auto& e : burst.emitters) EXPECT_FALSE(e->isEmitting());
  burst.start();
  for (const auto& e : burst.emitters) EXPECT_TRUE(e->isEmitting());
  burst.stop();
  for (const auto& e : burst.emitters) EXPECT_FALSE(e->isEmitting());
}

struct TextureCase {
  const char* path;
  bool keep;
  std::optional<std::string> prefix;
  const char* texture;
  size_t emitters;
};

class ParticleTextureTest : public ParticleDesignerTest, public ::testing::WithParamInterface<TextureCase> {};

TEST_P(ParticleTextureTest, TextureRuleAndBurstByPath) {
  const TextureCase& t = GetParam();
  ParticleEffect effect = newEmitter(nullptr, t.path, nullptr, t.keep, t.prefix);
  ASSERT_TRUE(effect);
  EXPECT_EQ(effect->parent(), &stage());
  ASSERT_EQ(effect.emitters.size(), t.emitters);
  for (const auto& e : effect.emitters) {
    EXPECT_EQ(e->config().texture, t.texture);
    EXPECT_EQ(e->config().maxParticles, 12);
  }
  if (t.emitters == 1) {
    EXPECT_EQ(effect.display.get(), effect.emitters[0].get());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ParticleTextureTest,
    ::testing::Values(
        TextureCase{"resource/particles/seabubbles.json", false, std::nullopt, "resource/particles/bubble.png", 1},
        // The common folder wins over a prefix unless the texture is kept.
        TextureCase{"resource/particles/seabubbles.json", false, "elsewhere/", "resource/particles/bubble.png", 1},
        TextureCase{"specialgames/paleontology/resource/digemitter.json", true, "specialgames/paleontology/resource/",
                    "specialgames/paleontology/resource/dig.png", 1},
        TextureCase{"specialgames/paleontology/resource/digemitter.json", true, std::nullopt, "dig.png", 1},
        TextureCase{"resource/particles/bluestars.json", false, std::nullopt, "resource/particles/star.png", 6},
        TextureCase{"resource/particles/star.json", false, std::nullopt, "resource/particles/star.png", 1}));

TEST_F(ParticleDesignerTest, OverridesReplaceMembersAndFollowTheTextureRule) {
  const nlohmann::json overrides = {{"textureFileName", "other.png"}, {"maxParticles", 7}};
  ParticleEffect effect = newEmitter(nullptr, "resource/particles/seabubbles.json", overrides);
  ASSERT_EQ(effect.emitters.size(), 1u);
  EXPECT_EQ(effect.emitters[0]->config().texture, "resource/particles/other.png");
  EXPECT_EQ(effect.emitters[0]->config().maxParticles, 7);
  EXPECT_FLOAT_EQ(effect.emitters[0]->config().startColor.a, 0.7f);
}

TEST_F(ParticleDesignerTest, StarsFileNames) {
  struct Case {
    const char* path;
    bool stars;
  };
  for (const Case& c : {Case{"resource/particles/stars.json", true}, Case{"bluestars.json", true},
                        Case{"starsXjson", true}, Case{"stars.jso", false}, Case{"stars", false},
                        Case{"star.json", false}, Case{"starsjson", false}, Case{"", false}}) {
    EXPECT_EQ(isStarsFile(c.path), c.stars) << c.path;
  }
}

TEST_F(ParticleDesignerTest, UnreadableFileGivesAnEmptyGroup) {
  for (const char* path : {"resource/particles/absent.json", "resource/particles/broken.json",
                           "resource/particles/list.json", "resource/particles/absentstars.json"}) {
    SCOPED_TRACE(path);
    clearLogs();
    auto parent = engine::newGroup();
    ParticleEffect effect = newEmitter(parent.get(), path);
    ASSERT_TRUE(effect);
    auto* group = dynamic_cast<engine::Group*>(effect.display.get());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->numChildren(), 0);
    EXPECT_EQ(group->parent(), parent.get());
    EXPECT_TRUE(effect.emitters.empty());
    EXPECT_EQ(countLogs(std::string("[Particle Designer] - Error: ")), 1);
    EXPECT_EQ(countLogs(path), 1);
    effect.start();  // harmless
  }
}

}  // namespace
}  // namespace app::particledesigner
