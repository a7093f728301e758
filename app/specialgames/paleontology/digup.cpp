/*
 * Runs the dig as a sequence of phases. Taps on patches mark them as dug, and once no bone is
 * covered checkProgress moves from Dig to Reveal, where the base picture fades in. startPhase2
 * then opens Assembly, in which the drag callbacks accept bones and onPieceRelease either snaps a
 * bone in or sends it back. The last bone in place sets Done and starts the timer that ends the
 * game. Bones and patches refer to each other by index, and delayed callbacks are tied to the
 * screen's token or lifetime.
 */
#include "specialgames/paleontology/digup.h"

#include <algorithm>
#include <cmath>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/praise.h"
#include "core/soundmanager.h"
#include "engine/easing.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/transitions.h"
#include "specialgames/paleontology/digscene.h"

namespace app {
namespace {

constexpr const char* kTag = "[Paleontology] - ";

// The menu's row, with the dig's own entry scene and intro; play again
// still leads to the menu.
const StandaloneGameRow& digRow() {
  // The row is copied and changed once, on the first call; being static, it outlives the scenes
  // that are given a reference to it.
  static const StandaloneGameRow row = [] {
    StandaloneGameRow r = *standaloneGame("finddinosaurs");
    r.entryScene = DigUp::kSceneName;
    r.introVoice = "paleontology_intro.mp3";
    return r;
  }();
  return row;
}

}  // namespace

int DigUp::dinosaur(std::optional<double> dinoId) {
  if (!dinoId) return kDefaultDino;
  // The range is tested before the cast to int. 3 passes, 2.5 differs from its floor, 7 is above
  // the range, and NaN fails the comparisons, so the last three end at the default.
  if (*dinoId >= 1 && *dinoId <= kDinosaurs && *dinoId == std::floor(*dinoId)) return static_cast<int>(*dinoId);
  engine::log(std::string(kTag) + "Error: no dinosaur " + std::to_string(*dinoId) + "; dinosaur " +
              std::to_string(kDefaultDino) + " is dug");
  return kDefaultDino;
}

DigUp::DigUp() : StandaloneGame(digRow()) {}
// cleanUp also runs from onHide and onDestroy, so it has to stay repeatable: what it destroys it
// also resets or clears.
DigUp::~DigUp() { cleanUp(); }

void DigUp::buildScreen(engine::SceneEvent& e) {
  pDinoId = dinosaur(e.params.has("dinoId") ? std::optional<double>(e.params.num("dinoId")) : std::nullopt);
  pDinoFolder = pFoldersRoot + "dino" + std::to_string(pDinoId) + "/";
  const engine::ContentArea& area = engine::rt().content();
  engine::Group* root = view();

  pBackground = engine::newImage(root, pDinoFolder + "background.jpg", kDesignWidth, kDesignHeight);
  pBackground->name = "background";
  pBackground->x = area.width / 2;
  pBackground->y = area.height / 2;
  std::weak_ptr<const void> token = screenToken();
  pBackground->addEventListener("tap", [this, token](engine::Event& ev) {
    if (!token.expired() && pPhase == Phase::Dig) digEffect({ev.x, ev.y});
    return true;
  });

  pDigGroup = engine::newGroup(root);
  pDigGroup->name = "dig";
  // Centres the design area in the content area. With a content width of 1500 the group starts at
  // (1500 - 1332) / 2 = 84; on a narrower screen the offset is negative and both sides are cut
  // equally.
  pDigGroup->x = (area.width - kDesignWidth) / 2;
  pDigGroup->y = (area.height - kDesignHeight) / 2;
  buildScene();

  InGameCharacterParams character;
  character.characterName = kCharacter;
  character.scale = kCharacterScale;
  character.x = kCharacterX;
  character.y = area.height;
  character.appearFrom = "left";
  character.parent = root;
  pCharacter = newInGameCharacter(character);
  if (pBase) pBase->alpha = 0;

  // Nothing covers the bones: the assembly comes at once.
  if (!pPieces.empty() && pPatches.empty()) checkProgress();
}

void DigUp::buildScene() {
  const std::string file = pDinoFolder + "scene.xml";
  // The document is kept in a member because the base element in the scene record points into it.
  sceneDocument_ = newParser().loadFile(file);
  if (!sceneDocument_) {
    engine::log(std::string(kTag) + "Error: no scene " + file + "; nothing to dig");
    return;
  }
  const std::optional<paleontology::SceneSpec> spec = paleontology::readScene(sceneDocument_.get(), file);
  if (!spec) return;
  engine::Group* dig = pDigGroup.get();
  if (spec->base) {
    pBase = newImageFromXML(*spec->base, pDinoFolder, dig);
    pBase->name = "base";
    pBase->isVisible = false;
  }
  std::weak_ptr<const void> token = screenToken();
  for (const paleontology::PieceSpec& p : spec->pieces) {
    // Callbacks take the index, not a reference to the piece: pPieces grows during this loop and
    // may move its elements.
    const size_t index = pPieces.size();
    Piece piece;
    piece.image = engine::newImage(dig, pDinoFolder + p.file, p.width, p.height);
    engine::Image* image = piece.image.get();
    image->name = "bone" + std::to_string(index + 1);
    image->x = piece.pOriginalX = p.originalLeft;
    image->y = piece.pOriginalY = p.originalTop;
    image->xScale = image->yScale = piece.pOriginalScale = spec->piecesScale;
    piece.pFinalX = p.left;
    piece.pFinalY = p.top;
    // A bone in place swallows touches.
    image->addEventListener("touch", [this, index](engine::Event&) {
      // The piece joins pPieces only at the end of the loop body, after this listener is attached,
      // hence the bounds check.
      return index < pPieces.size() && pPieces[index].solved;
    });
    DragCallbacks callbacks;
    // Bones stay put during Dig and Reveal, and a solved bone can't be pulled out of the skeleton
    // again.
    callbacks.accepts = [this, token, index] {
      return !token.expired() && pPhase == Phase::Assembly && !pPieces[index].solved;
    };
    callbacks.onPress = [this](engine::DisplayObject& o) {
      // A bone caught on its way back still has a running transition, which would pull against the
      // finger. Scale 1 is the size it has in the skeleton; a miss restores the buried scale.
      engine::rt().transitions().cancel(&o);
      o.xScale = o.yScale = 1;
      if (pDragHint) pDragHint->hide();
    };
    callbacks.onRelease = [this, token, index](engine::DisplayObject&, const DragEnd& end) {
      if (!token.expired()) onPieceRelease(index, end);
    };
    piece.drag = makeDraggable(*image, *dig, std::move(callbacks), {.anchor = DragAnchor::Origin});

    for (const paleontology::PatchSpec& g : p.grounds) {
      // Patches of all bones share one list. If the first bone has two patches and the second has
      // one, they get indices 0, 1 and 2, and the second bone's pGrounds holds just 2.
      const size_t patchIndex = pPatches.size();
      auto group = engine::newGroup(dig);
      group->name = "patch" + std::to_string(patchIndex + 1);
      group->x = g.left;
      group->y = g.top;
      engine::newImage(group.get(), pDinoFolder + g.file, g.width, g.height);
      engine::newImage(group.get(), std::string(kFolder) + "sand.png", kSandWidth, kSandHeight);
      group->addEventListener("tap", [this, token, patchIndex](engine::Event& ev) {
        if (!token.expired()) onTouchGround(patchIndex, {ev.x, ev.y});
        return true;
      });
      piece.pGrounds.push_back(patchIndex);
      pPatches.push_back({group, index, false});
    }
    pPieces.push_back(std::move(piece));
  }
}

void DigUp::show(engine::SceneEvent& e) {
  StandaloneGame::show(e);
  if (e.phase != "did" || isLeaving() || pPhase != Phase::Dig || pPatches.empty()) return;
  // The hint points at the first bone's first patch, or at the scene's first patch when that bone
  // has none.
  const Patch& first = pPieces.front().pGrounds.empty() ? pPatches.front() : pPatches[pPieces.front().pGrounds.front()];
  if (engine::Group* g = first.group.get()) {
    instructions::TapParams hint;
    hint.x = g->x;
    hint.y = g->y;
    hint.parent = pDigGroup.get();
    pTapHint = instructions::newTap(hint);
    if (pTapHint) pTapHint->startAnimation();
  }
}

void DigUp::digEffect(engine::Point at) {
  // Drops references to effects that are already gone, so the list doesn't grow with each tap.
  std::erase_if(pEffects, [](const particledesigner::ParticleEffect& fx) { return !fx; });
  particledesigner::ParticleEffect fx = particledesigner::newEmitter(view(), kDigEmitter, nullptr, true, kFolder);
  if (fx) {
    const engine::Point local = view()->contentToLocal(at.x, at.y);
    fx->x = local.x;
    fx->y = local.y;
    pEffects.push_back(fx);
  }
  sound(kDigSound);
}

void DigUp::onTouchGround(size_t patch, engine::Point at) {
  if (isLeaving() || patch >= pPatches.size()) return;
  digEffect(at);
  Patch& p = pPatches[patch];
  // Tapping a patch that is still fading repeats the effect and sound but starts no second fade.
  if (p.pTouched) return;
  // Set before the fade, so the progress check below counts this patch at once instead of after
  // 200 ms.
  p.pTouched = true;
  engine::Tween fade;
  fade.set("alpha", 0);
  fade.time = kPatchFadeMs;
  fade.owner = screenLifetime();
  engine::rt().transitions().to(p.group, std::move(fade));
  if (pTapHint) pTapHint->destroy();
  pTapHint.reset();
  checkProgress();
}

bool DigUp::isPieceCompleted(size_t piece) const {
  if (piece >= pPieces.size()) return false;
  for (size_t g : pPieces[piece].pGrounds)
    if (!pPatches[g].pTouched) return false;
  return true;
}

void DigUp::checkProgress() {
  // The phase test lets the reveal start only once, however often this is called.
  if (pPhase != Phase::Dig || pPieces.empty()) return;
  for (size_t i = 0; i < pPieces.size(); ++i)
    if (!isPieceCompleted(i)) return;
  pPhase = Phase::Reveal;
  // Only a dig earns the cheer; a scene without patches goes straight on.
  if (!pPatches.empty()) {
    if (pCharacter && pCharacter->pDisplayGroup) {
      pCharacter->pDisplayGroup->toFront();
      pCharacter->startAnimation("ok");
    }
    yeeySound();
  }
  // Without a base there is no fade whose completion could open the assembly, so it is opened
  // directly.
  if (!pBase) {
    startPhase2();
    return;
  }
  pBase->isVisible = true;
  pBase->alpha = 0;
  std::weak_ptr<const void> token = screenToken();
  engine::Tween fade;
  fade.set("alpha", 1);
  fade.time = kBaseFadeMs;
  // A delay of 1000 ms and a fade of 1000 ms put the assembly about two seconds after the last
  // patch.
  fade.delay = kBaseDelayMs;
  fade.owner = screenLifetime();
  fade.onStart = [this, token](engine::DisplayObject*) {
    if (!token.expired()) sound(kMagicSound);
  };
  fade.onComplete = [this, token](engine::DisplayObject*) {
    if (!token.expired()) startPhase2();
  };
  engine::rt().transitions().to(pBase, std::move(fade));
}

void DigUp::startPhase2() {
  if (isLeaving() || pPhase == Phase::Assembly || pPhase == Phase::Done || pPieces.empty()) return;
  pPhase = Phase::Assembly;
  // insert reports true only when the key is new, so the voice isn't repeated on later digs while
  // the set keeps the key.
  if (gSoundInstructions.insert("paleontology_skeleton").second && gSoundManager)
    gSoundManager->directPlayVoiceOff(kSkeletonVoice);
  const Piece& first = pPieces.front();
  instructions::DragParams hint;
  hint.from = instructions::HintPoint(first.pOriginalX, first.pOriginalY);
  hint.to = engine::Point{first.pFinalX, first.pFinalY};
  hint.duration = kHintMs;
  hint.backvisible = false;
  hint.parent = pDigGroup.get();
  pDragHint = instructions::newDrag(hint);
  if (pDragHint) pDragHint->startAnimation();
}

void DigUp::onPieceRelease(size_t index, const DragEnd& end) {
  if (index >= pPieces.size() || pPhase != Phase::Assembly) return;
  Piece& piece = pPieces[index];
  auto& transitions = engine::rt().transitions();
  // Measured from the bone's origin, not the finger. For a target of (600, 400), a drop at (650,
  // 480) is about 94 away and snaps; one at (660, 480) is exactly 100 away and misses.
  const float distance = std::hypot(end.origin.x - piece.pFinalX, end.origin.y - piece.pFinalY);
  if (distance < kSnapDistance) {
    // Set before the snap starts, so the bone refuses a new drag while moving and already counts
    // in isGameFinished.
    piece.solved = true;
    engine::Tween snap;
    snap.set("x", piece.pFinalX).set("y", piece.pFinalY).set("xScale", 1).set("yScale", 1);
    snap.time = kSnapMs;
    snap.easing = engine::easing::outQuad;
    snap.owner = screenLifetime();
    transitions.to(piece.image, std::move(snap));
    if (engine::Group* dig = pDigGroup.get()) {
      particledesigner::ParticleEffect stars = particledesigner::newEmitter(dig, kStarsFile);
      if (stars) {
        stars->x = end.origin.x;
        stars->y = end.origin.y;
      }
    }
    sound(kSnapSound);
    if (pDragHint) pDragHint->destroy();
    pDragHint.reset();
    // Raising every bone in list order restores the scene file's stacking, whichever bone was
    // handled last.
    for (Piece& p : pPieces)
      if (engine::Image* image = p.image.get()) image->toFront();
    if (!isGameFinished()) return;
    pPhase = Phase::Done;
    auto& timers = engine::rt().timers();
    timers.cancel(pEndTimer);
    // The wait of 1000 ms leaves room for the 100 ms snap to finish before the game ends.
    pEndTimer = timers.performWithDelay(
        kEndMs, [this](const engine::TimerEvent&) { endGame(std::nullopt); }, 1, screenLifetime());
    return;
  }
  // Pressing the bone hid the hint, so a miss starts it again; after the first correct drop there
  // is none left.
  if (pDragHint) pDragHint->startAnimation();
  sound(kMissSound);
  engine::Tween back;
  back.set("x", piece.pOriginalX)
      .set("y", piece.pOriginalY)
      .set("xScale", piece.pOriginalScale)
      .set("yScale", piece.pOriginalScale)
      .set("alpha", 1);
  back.time = kBackMs;
  back.easing = engine::easing::outQuad;
  back.owner = screenLifetime();
  transitions.to(piece.image, std::move(back));
  if (pCharacter && pCharacter->pDisplayGroup) {
    pCharacter->pDisplayGroup->toFront();
    pCharacter->startAnimation("wrong");
  }
  sound(kLoseSound);
}

bool DigUp::isGameFinished() const {
  // all_of is true for an empty list, which would make a scene without bones count as won.
  if (pPieces.empty()) return false;
  return std::all_of(pPieces.begin(), pPieces.end(), [](const Piece& p) { return p.solved; });
}

void DigUp::sound(const std::string& file) {
  if (gSoundManager) gSoundManager->playFX(file);
}

void DigUp::destroyHints() {
  if (pTapHint) pTapHint->destroy();
  pTapHint.reset();
  if (pDragHint) pDragHint->destroy();
  pDragHint.reset();
}

void DigUp::cleanUp() {
  destroyHints();
  if (pCharacter) pCharacter->destroy();
  pCharacter.reset();
  for (Piece& p : pPieces) p.drag.reset();
  for (const particledesigner::ParticleEffect& fx : pEffects)
    if (fx) fx->removeSelf();
  pEffects.clear();
  // The destructor comes through here too, possibly when the runtime no longer exists.
  if (engine::hasRuntime()) engine::rt().timers().cancel(pEndTimer);
}

// Nothing of the dig plays on while the screen fades out.
void DigUp::onHide() { cleanUp(); }
void DigUp::onDestroy() { cleanUp(); }

}  // namespace app
