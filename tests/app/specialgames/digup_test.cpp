/*
 * Plays the dinosaur dig from the menu to the overlay, and also opens it on scene files written
 * for a single test. A dig goes through phases in a fixed order: patches are tapped away, a timed
 * reveal follows, then bones are dragged to their final places, and a last delay leads to the
 * overlay and the stored result. The tests step through these with taps, drags and waits, and read
 * the phase, patches and pieces directly. Bad scene data must leave the game in its first phase
 * with nothing recorded.
 */
#include "specialgames/paleontology/digup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "app/specialgames/dig_fixture.h"
#include "core/libs/xmlparser.h"
#include "specialgames/paleontology/digscene.h"

namespace app::testing {
namespace {

constexpr const char* kDigSound = "specialgames/paleontology/resource/dig.mp3";

// Each comparison adds 0 or 1. Only the start has to match, so whatever is recorded after the path
// does no harm.
int count(const std::vector<std::string>& sounds, const std::string& file) {
  int n = 0;
  for (const auto& s : sounds) n += s.rfind(file, 0) == 0;
  return n;
}

TEST_F(DigTest, DinosaurOneFromTheTileIsDugAndAssembledAndPlayAgainLeadsToTheMenu) {
  ASSERT_NE(openMenuFromTile(), nullptr);
  EXPECT_TRUE(contains(played(), "resource/speech/en/paleontology.mp3 @3"));
  // The character menu left behind does not cut it.
  advance(1000.0 / 30);
  EXPECT_TRUE(mixer().isChannelPlaying(gSoundManager->pVoiceOffChannel));
  DigUp* g = pickDinosaur(1);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->pDinoId, 1);
  EXPECT_TRUE(contains(played(), "resource/speech/en/paleontology_intro.mp3 @3"));
  advance(1000.0 / 30);
  EXPECT_TRUE(mixer().isChannelPlaying(gSoundManager->pVoiceOffChannel));
  ASSERT_FALSE(g->pPieces.empty());
  EXPECT_NE(g->pTapHint, nullptr);

  digAll();
  EXPECT_EQ(g->pTapHint, nullptr);
  // The last patch starts the reveal at once; the assembly begins by itself within the 2100 ms
  // that follow.
  EXPECT_EQ(g->pPhase, DigUp::Phase::Reveal);
  advance(2100);
  EXPECT_EQ(g->pPhase, DigUp::Phase::Assembly);
  EXPECT_TRUE(contains(played(), "resource/speech/en/paleontology_skeleton.mp3 @3"));
  EXPECT_NE(g->pDragHint, nullptr);
  for (size_t i = 0; i < g->pPieces.size(); ++i) {
    // Dropped exactly on its final place, a bone counts as solved as soon as the finger lifts,
    // before any movement has ended.
    dragBone(i, g->pPieces[i].pFinalX, g->pPieces[i].pFinalY);
    EXPECT_TRUE(g->pPieces[i].solved) << "bone " << i + 1;
  }
  // The overlay has to come between about 900 and 1100 ms after the last bone.
  advance(900);
  EXPECT_EQ(overlay(), nullptr);
  advance(200);
  ASSERT_NE(overlay(), nullptr);
  EXPECT_TRUE(completed());

  // Play again: the menu, and not one of the three voices again this run.
  played();
  overlay()->restartGame(1);
  advance(800);
  ASSERT_NE(screen<ChooseDino>(), nullptr);
  g = pickDinosaur(2);
  ASSERT_NE(g, nullptr);
  digAll();
  advance(2100);
  EXPECT_EQ(g->pPhase, DigUp::Phase::Assembly);
  // The menu voice, the intro and the skeleton voice share this start of their paths, so one
  // search covers all three.
  for (const std::string& s : played()) EXPECT_EQ(s.find("resource/speech/en/paleontology"), std::string::npos) << s;
}

TEST_F(DigTest, APatchTappedTwiceDigsOnceAndBonesStayPutWhileDigging) {
  ASSERT_NE(openMenuFromTile(), nullptr);
  DigUp* g = pickDinosaur(1);
  ASSERT_TRUE(g && g->pPatches.size() >= 2);
  played();
  tapPatch(0);
  advance(100);  // within its fade
  tapPatch(0);
  // The second tap still sounds but digs nothing more: two sounds, one patch.
  EXPECT_EQ(count(played(), kDigSound), 2);
  size_t dug = 0;
  for (const auto& p : g->pPatches) dug += p.pTouched;
  EXPECT_EQ(dug, 1u);
  EXPECT_EQ(g->pPhase, DigUp::Phase::Dig);

  // Uncover the first bone alone: it still cannot be dragged.
  for (size_t patch : g->pPieces[0].pGrounds) tapPatch(patch);
  EXPECT_TRUE(g->isPieceCompleted(0));
  advance(300);
  const DigUp::Piece& bone = g->pPieces[0];
  dragBone(0, bone.pFinalX, bone.pFinalY);
  // Dragging belongs to the assembly phase, so even a drag that ends right on the final place
  // leaves the bone where it lay.
  EXPECT_FLOAT_EQ(bone.image->x, bone.pOriginalX);
  EXPECT_FLOAT_EQ(bone.image->y, bone.pOriginalY);
  EXPECT_FALSE(bone.solved);
  // A tap on the background only digs the air.
  played();
  tapDesign(60, 900);
  EXPECT_EQ(count(played(), kDigSound), 1);
}

TEST_F(DigTest, ABoneSnapsInUnderAHundredUnitsAndFliesBackFromThere) {
  ASSERT_NE(openMenuFromTile(), nullptr);
  DigUp* g = pickDinosaur(1);
  ASSERT_TRUE(g && g->pPieces.size() >= 3);
  digAll();
  advance(2100);
  ASSERT_EQ(g->pPhase, DigUp::Phase::Assembly);

  // A wrong drop before any bone is in place brings the hint back.
  played();
  // The limit itself is a miss: a drop 100 units away flies back, while one at 99, further down,
  // snaps in.
  dragBone(1, g->pPieces[1].pFinalX + 100, g->pPieces[1].pFinalY);
  EXPECT_FALSE(g->pPieces[1].solved);
  EXPECT_NE(g->pDragHint, nullptr);
  const auto missed = played();
  EXPECT_EQ(count(missed, "resource/common/sound/losegame.mp3"), 1);
  EXPECT_EQ(count(missed, "resource/common/sound/gamesnap.mp3"), 1);
  // Long enough for the flight back, which restores the scale as well as the place.
  advance(400);
  EXPECT_FLOAT_EQ(g->pPieces[1].image->x, g->pPieces[1].pOriginalX);
  EXPECT_FLOAT_EQ(g->pPieces[1].image->xScale, g->pPieces[1].pOriginalScale);

  dragBone(0, g->pPieces[0].pFinalX + 99, g->pPieces[0].pFinalY);
  EXPECT_TRUE(g->pPieces[0].solved);
  EXPECT_EQ(g->pDragHint, nullptr);
  EXPECT_EQ(count(played(), "resource/common/sound/gameok.mp3"), 1);
  advance(200);
  EXPECT_FLOAT_EQ(g->pPieces[0].image->x, g->pPieces[0].pFinalX);
  // A bone lies at its own reduced scale while loose and grows to full size in the skeleton.
  EXPECT_FLOAT_EQ(g->pPieces[0].image->xScale, 1);

  // Later wrong drops leave the hint gone; a bone in place stays there.
  dragBone(2, g->pPieces[2].pFinalX, g->pPieces[2].pFinalY + 100);
  EXPECT_FALSE(g->pPieces[2].solved);
  EXPECT_EQ(g->pDragHint, nullptr);
  // The drag starts at the place where the bone now sits, so it does press the solved bone, which
  // must ignore it.
  dragBone(0, g->pPieces[0].pOriginalX, g->pPieces[0].pOriginalY);
  advance(400);
  EXPECT_FLOAT_EQ(g->pPieces[0].image->x, g->pPieces[0].pFinalX);
  EXPECT_FALSE(g->isGameFinished());
}

TEST_F(DigTest, BackDuringTheLastSecondOpensNoOverlayOverTheMenu) {
  ASSERT_NE(openMenuFromTile(), nullptr);
  DigUp* g = pickDinosaur(3);
  ASSERT_NE(g, nullptr);
  digAll();
  advance(2100);
  for (size_t i = 0; i < g->pPieces.size(); ++i) dragBone(i, g->pPieces[i].pFinalX, g->pPieces[i].pFinalY);
  // The game counts as finished with the last bone, but the result is stored only after the end
  // delay. Going back within it must leave no overlay and no completed entry.
  ASSERT_TRUE(g->isGameFinished());
  tapAt(centreOf(gBackButton->pDisplayGroup.get()));
  advance(3000);
  EXPECT_EQ(current(), "scenes.submenu");
  EXPECT_EQ(overlay(), nullptr);
  EXPECT_FALSE(completed());
}

// Opens the dig on scene files of a test's own. It registers a second scene name whose dig reads
// its dinosaur folders from the documents directory, so the shipped scenes stay out of play.
class DigData : public DigTest {
 protected:
  static constexpr const char* kScene = "specialgames.tests.digup";

  // The dig of dinosaur 1 from a folder of the documents, with this scene
  // file (none when null).
  DigUp* openWith(const char* sceneXml) {
    const std::filesystem::path root = std::filesystem::path(documentsDir()) / "digs";
    std::filesystem::create_directories(root / "dino1");
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the dig reads it.
    if (sceneXml) std::ofstream(root / "dino1" / "scene.xml") << sceneXml;
    const std::string folder = root.string() + "/";
    // The folder is captured by value because the factory stays registered after this call has
    // returned. It sets the root before handing the dig over, so the scene never starts with the
    // default one.
    runtime().scenes().registerScene(kScene, [folder] {
      auto dig = std::make_unique<DigUp>();
      dig->pFoldersRoot = folder;
      return dig;
    });
    engine::Record params;
    params.set("dinoId", 1);
    go(kScene, std::move(params));
    return dig();
  }
};

TEST_F(DigData, ScenesThatGiveNothingToDig) {
  struct Case {
    const char* what;
    const char* scene;
  };
  // The second text leaves its elements open and so is not well-formed; the third is well-formed
  // but has an empty list of pieces.
  const Case cases[] = {
      {"no scene file", nullptr},
      {"not a scene", "<layer><pieces>"},
      {"no bone", R"(<layer><base width="10" height="10">base.png</base><pieces scale="1"/></layer>)"},
  };
  for (const Case& c : cases) {
    start("scenes.submenu");
    clearLogs();
    DigUp* g = openWith(c.scene);
    ASSERT_NE(g, nullptr) << c.what;
    EXPECT_TRUE(g->pPieces.empty()) << c.what;
    EXPECT_GE(countLogs("[Paleontology] - Error"), 1) << c.what;
    EXPECT_TRUE(g->pBackground.alive()) << c.what;
    tapDesign(666, 480);
    advance(5000);
    // With no bones, "every bone is uncovered" would hold trivially. The dig must not take that
    // for a win: 5000 ms would cover both the reveal and the end delay, yet the phase does not
    // move.
    EXPECT_EQ(g->pPhase, DigUp::Phase::Dig) << c.what;
    EXPECT_EQ(overlay(), nullptr) << c.what;
    EXPECT_FALSE(completed()) << c.what;
    stopApp();
  }
}

TEST_F(DigData, BonesWithoutPatchesGoStraightToTheAssembly) {
  start("scenes.submenu");
  // The first bone has no grounds element and the second an empty one. Both count as uncovered
  // from the start, so the reveal begins without a tap and no tap hint is shown.
  DigUp* g = openWith(R"(<layer>
      <base width="200" height="100" left="666" top="300">base.png</base>
      <pieces scale="0.5">
        <piece file="b.png" width="80" height="40" originalleft="400" originaltop="700" left="640" top="300"/>
        <piece file="b.png" width="80" height="40" originalleft="800" originaltop="700" left="700" top="300">
          <grounds/>
        </piece>
      </pieces>
    </layer>)");
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->pPieces.size(), 2u);
  EXPECT_TRUE(g->isPieceCompleted(0));
  EXPECT_EQ(g->pTapHint, nullptr);
  advance(2100);
  ASSERT_EQ(g->pPhase, DigUp::Phase::Assembly);
  // After the reveal the base is fully visible, ready to take the bones.
  EXPECT_FLOAT_EQ(g->pBase->alpha, 1);
  for (size_t i = 0; i < 2; ++i) dragBone(i, g->pPieces[i].pFinalX, g->pPieces[i].pFinalY);
  advance(1100);
  EXPECT_NE(overlay(), nullptr);
}

TEST_F(DigData, ANumberPastAFloatGivesItsDefaultAndALogLine) {
  // A float ends near 3.4e38, so 1e39, 7e38 and -1e300 are all out of range although a double
  // holds them.
  const auto doc = XmlParser().ParseXmlText(R"(<layer><pieces scale="1e39">
      <piece file="b.png" width="-1e300" height="40" originalleft="400" originaltop="7e38" left="640" top="300">
        <grounds><item width="1e39" height="10" left="400" top="700">g.png</item></grounds>
      </piece></pieces></layer>)");
  clearLogs();
  const auto spec = paleontology::readScene(doc.get(), "dino/scene.xml");
  ASSERT_TRUE(spec);
  // The default depends on the field: 1 for the scale, 0 for sizes and positions. Good numbers
  // beside a bad one are kept.
  EXPECT_FLOAT_EQ(spec->piecesScale, 1);
  ASSERT_EQ(spec->pieces.size(), 1u);
  const paleontology::PieceSpec& p = spec->pieces[0];
  EXPECT_FLOAT_EQ(p.width, 0);
  EXPECT_FLOAT_EQ(p.height, 40);
  EXPECT_FLOAT_EQ(p.originalTop, 0);
  EXPECT_FLOAT_EQ(p.left, 640);
  ASSERT_EQ(p.grounds.size(), 1u);
  EXPECT_FLOAT_EQ(p.grounds[0].width, 0);
  EXPECT_FLOAT_EQ(p.grounds[0].height, 10);
  EXPECT_EQ(countLogs("dino/scene.xml: piece width is out of range"), 1);
  // One line for each bad number: the scale, the piece's width and originaltop, and the width of
  // its ground.
  EXPECT_EQ(countLogs("is out of range"), 4);
}

TEST_F(DigTest, ADinosaurOutsideOneToSixIsTheSixth) {
  struct Case {
    const char* what;
    std::optional<double> dinoId;
    int dino;
    int errors;
  };
  // A missing id falls back to 6 without a word; 0, 7 and 2.5 do so with one error each; 4 is
  // taken as it is.
  const Case cases[] = {
      {"none", std::nullopt, 6, 0}, {"0", 0.0, 6, 1}, {"7", 7.0, 6, 1}, {"2.5", 2.5, 6, 1}, {"4", 4.0, 4, 0},
  };
  for (const Case& c : cases) {
    start("scenes.submenu");
    clearLogs();
    engine::Record params;
    // For the first case the key is left out altogether, which differs from passing a bad value.
    if (c.dinoId) params.set("dinoId", *c.dinoId);
    go(DigUp::kSceneName, std::move(params));
    DigUp* g = dig();
    ASSERT_NE(g, nullptr) << c.what;
    EXPECT_EQ(g->pDinoId, c.dino) << c.what;
    EXPECT_FALSE(g->pPieces.empty()) << c.what;
    EXPECT_EQ(countLogs("[Paleontology] - Error"), c.errors) << c.what;
    stopApp();
  }
}

}  // namespace
}  // namespace app::testing

namespace app::testing {
namespace {

// Each shipped dinosaur: its patches dug by taps at their centres and its
// bones dragged from where they lay, and the game is won.
class DigDinosaurs : public DigTest, public ::testing::WithParamInterface<int> {};

TEST_P(DigDinosaurs, IsDugAndAssembledFromItsSceneFile) {
  ASSERT_NE(openMenuFromTile(), nullptr);
  DigUp* g = pickDinosaur(GetParam());
  ASSERT_NE(g, nullptr);
  ASSERT_FALSE(g->pPieces.empty());
  ASSERT_TRUE(g->pBase.alive());
  digAll();
  // Each patch must have taken the tap at its own centre; one hidden there by a neighbour would
  // stay untouched and hold up the reveal.
  for (size_t i = 0; i < g->pPatches.size(); ++i) EXPECT_TRUE(g->pPatches[i].pTouched) << "patch " << i + 1;
  advance(2100);
  ASSERT_EQ(g->pPhase, DigUp::Phase::Assembly);
  for (size_t i = 0; i < g->pPieces.size(); ++i) {
    dragBone(i, g->pPieces[i].pFinalX, g->pPieces[i].pFinalY);
    EXPECT_TRUE(g->pPieces[i].solved) << "bone " << i + 1;
  }
  advance(1100);
  EXPECT_NE(overlay(), nullptr);
  EXPECT_TRUE(completed());
  // Covers the log of the whole run, so a shipped scene with a bad number or a missing file fails
  // even if the game can be won.
  EXPECT_EQ(countLogs("Error"), 0);
}

// Range leaves out its end, so this runs dinosaurs 1 to 6.
INSTANTIATE_TEST_SUITE_P(Shipped, DigDinosaurs, ::testing::Range(1, 7));

}  // namespace
}  // namespace app::testing
