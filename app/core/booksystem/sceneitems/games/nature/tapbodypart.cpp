/*
 * Asks the player to tap a named part of a picture. build makes the word and the hint once,
 * customStartGame orders the puzzles and shows the first picture, and nextIteration puts up the
 * picture, the masked touch area and the word of the current puzzle. A tap on the picture goes to
 * badAnswer and one on the touch area to goodAnswer. pGameFinished is shared by them: while it is
 * true, taps and replays of the word do nothing.
 */
#include "core/booksystem/sceneitems/games/nature/tapbodypart.h"

#include <algorithm>
#include <vector>

#include "core/booksystem/sceneitems/games/gamepieces.h"
#include "core/config.h"
#include "core/globals.h"
#include "core/libs/instructions/tap.h"
#include "core/libs/localize.h"
#include "core/libs/textcase.h"
#include "core/libs/xmlparser.h"
#include "core/soundmanager.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace app {

namespace {

constexpr const char* kTag = "[Tap the body part]";

}  // namespace


TapBodyPart::TapBodyPart() { pGameModule = kModule; }

TapBodyPart::~TapBodyPart() = default;

std::shared_ptr<engine::Group> TapBodyPart::build(const std::string& id, const XmlElement& element,
                                                  const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                                  SceneItem* parent) {
  auto group = beforeBuild(id, element, resourcePath, baseDir, parent);
  if (!hasPlayButton())
    engine::log(std::string(kTag) + " - Error: no usable playbutton (item " + id + "); the game cannot begin");
  engine::Group* frame = pGameGroup.get();
  if (const XmlElement* style = element.child("textstyle")) {
    pText = std::make_unique<SimpleText>();
    if (auto text = pText->build("word", *style, resourcePath, baseDir, nullptr); text && frame) {
      text->x = static_cast<float>(style->numberOr("left", 0));
      text->y = static_cast<float>(style->numberOr("top", 0));
      frame->insert(text);
      // The listener captures this, so it also carries a lifetime and calls into the game only
      // while that is alive.
      const engine::Lifetime life = gameLifetime();
      text->addEventListener("tap", [this, life](engine::Event&) {
        if (life.alive()) replayWord();
        return true;
      });
    }
    pText->changeText("");
  } else {
    engine::log(std::string(kTag) + " - Error: no textstyle (item " + id + "); the words are only spoken");
  }
  // The configured language, or "en" without a configuration, is only the fallback: a non-empty
  // primary attribute replaces it for both the written and the spoken word.
  pLanguage = gConfig ? gConfig->getLanguage() : std::string("en");
  if (const XmlElement* languages = element.child("languages"))
    if (auto primary = languages->attr("primary"); primary && !primary->empty()) pLanguage = std::string(*primary);
  instructions::TapParams tap;
  tap.x = kHintX;
  tap.y = kHintY;
  tap.parent = frame;
  pInstructions = instructions::newTap(tap);
  return group;
}

// Tests each image on its own, so it also works before the first picture exists or when an image
// failed to load.
void TapBodyPart::clearPicture() {
  if (auto* picture = pPicture.get()) picture->removeSelf();
  if (auto* area = pTouchArea.get()) area->removeSelf();
  pPicture = {};
  pTouchArea = {};
}

void TapBodyPart::showPicture(const XmlElement& puzzle) {
  engine::Group* frame = pGameGroup.get();
  if (!frame) return;
  const std::string background = std::string(puzzle.attrOr("background", ""));
  pPicture = engine::newImage(frame, resourceFile(background), kDefaultWidth,
                              kDefaultHeight);
  if (auto* picture = pPicture.get()) {
    picture->x = kPictureX;
    picture->y = kPictureY;
    // The word was put into the frame by build, before this picture; without the move to the back
    // the picture would cover it.
    picture->toBack();
  }
}

bool TapBodyPart::customStartGame() {
  if (pXMLPuzzles.empty()) {
    engine::log(std::string(kTag) + " - Error: no puzzle for level " + std::to_string(pLevel.value_or(1)) +
                "; nothing starts");
    clearPicture();
    return true;
  }
  // Only the first `iterations` puzzles are asked; those sharing a picture
  // follow each other, groups in the order of their first puzzle.
  std::vector<const XmlElement*> asked(pXMLPuzzles.begin(),
                                       pXMLPuzzles.begin() + std::min<size_t>(pXMLPuzzles.size(),
                                                                              static_cast<size_t>(std::max(pIterations, 0))));
  std::vector<const XmlElement*> grouped;
  std::vector<bool> taken(asked.size(), false);
  // With pictures A, B, A, C and pIterations 3, asked holds A, B, A. The pass for i = 0 takes
  // entries 0 and 2, i = 1 takes entry 1, and i = 2 is skipped as taken, so the order becomes A,
  // A, B.
  for (size_t i = 0; i < asked.size(); ++i) {
    if (taken[i]) continue;
    const std::string background = asked[i]->attrOr("background", "");
    for (size_t k = i; k < asked.size(); ++k)
      if (!taken[k] && asked[k]->attrOr("background", "") == background) {
        taken[k] = true;
        grouped.push_back(asked[k]);
      }
  }
  pXMLPuzzles = std::move(grouped);
  pIndex = 0;
  // A replay leaves no picture of the earlier game under the new one.
  clearPicture();
  // This first picture has no tap listener; nextIteration replaces it with one that has.
  showPicture(*pXMLPuzzles.front());
  return true;
}

void TapBodyPart::nextIteration() {
  beforeNextIteration();
  // Tested after beforeNextIteration, so that nothing is put on display if the game is gone by
  // then.
  if (isDestroyed()) return;
  clearPicture();
  engine::Group* frame = pGameGroup.get();
  if (!pCurrentPuzzle || !frame) {
    engine::log(std::string(kTag) + " - Error: no puzzle for level " + std::to_string(pLevel.value_or(1)));
    return;
  }
  const XmlElement& puzzle = *pCurrentPuzzle;
  showPicture(puzzle);
  const engine::Lifetime life = gameLifetime();
  if (auto* picture = pPicture.get())
    picture->addEventListener("tap", [this, life](engine::Event&) {
      if (life.alive()) tapPicture();
      return true;
    });

  // Created after the picture, which showPicture sent to the back, so the area lies above it. It
  // has the same size and centre, which makes the mask line up with the picture.
  pTouchArea = engine::newImage(frame, resourceFile(kTouchArea),
                                kDefaultWidth, kDefaultHeight);
  if (auto* area = pTouchArea.get()) {
    area->x = kPictureX;
    area->y = kPictureY;
    const std::string mask = std::string(puzzle.attrOr("mask", ""));
    if (mask.empty() || !setMaskAtSize(*area, pResourcePath + mask, kDefaultWidth, kDefaultHeight))
      engine::log(std::string(kTag) + " - Error: puzzle mask \"" + mask + "\" does not load; the part cannot be tapped");
    // The area must draw nothing yet still receive taps, hence invisible but hit-testable.
    area->isVisible = false;
    area->isHitTestable = true;
    area->addEventListener("tap", [this, life](engine::Event& e) {
      if (life.alive()) tapArea(e.x, e.y);
      return true;
    });
  }

  // A missing translation or an absent gLocalize gives an empty word, which also wipes the word of
  // the puzzle before.
  const std::string word =
      capitalized(gLocalize ? gLocalize->getTranslationFromXML(puzzle.child("text"), pLanguage).value_or("")
                                         : std::string());
  pVoiceFile = std::string(puzzle.attrOr("audiofile", ""));
  if (pText) {
    pText->changeText(word);
    if (auto* text = pText->pDisplayGroup.get()) text->toFront();
  }
  pGameFinished = false;
  // The voice is stopped even when this puzzle has none, so the previous word is not heard over
  // the new picture.
  if (gSoundManager) {
    gSoundManager->stopVoiceOff();
    if (!pVoiceFile.empty()) gSoundManager->directPlayVoiceOff(pVoiceFile, kSpeechFolder, true, pLanguage);
  }
  // The hint may already be gone, because tapArea destroys it after a right tap. If present, it
  // moves to the puzzle's refx and refy, or to kHintX and kHintY without them, and then to the
  // front, as the picture and area are newer than it.
  if (pInstructions)
    if (auto* hint = pInstructions->pDisplayGroup.get()) {
      hint->x = static_cast<float>(puzzle.numberOr("refx", kHintX));
      hint->y = static_cast<float>(puzzle.numberOr("refy", kHintY));
      pInstructions->startAnimation();
      hint->toFront();
    }
}

void TapBodyPart::replayWord() {
  if (pGameFinished || pVoiceFile.empty() || !gSoundManager) return;
  gSoundManager->stopVoiceOff();
  gSoundManager->directPlayVoiceOff(pVoiceFile, kSpeechFolder, true, pLanguage);
}

void TapBodyPart::tapPicture() {
  if (pGameFinished || isDestroyed()) return;
  // The callback lifts the block on taps, so the same puzzle can be tried again once badAnswer
  // runs it.
  badAnswer([this] { pGameFinished = false; });
}

// The hint goes before the answer is reported. goodAnswer may leave the game destroyed, so that is
// tested again before the frame is used. The stars are children of the frame, so the tap's content
// coordinates are converted to the frame's own first.
void TapBodyPart::tapArea(float contentX, float contentY) {
  if (pGameFinished || isDestroyed()) return;
  destroyInstructions();
  goodAnswer();
  if (isDestroyed()) return;
  if (engine::Group* frame = pGameGroup.get()) {
    const engine::Point p = frame->contentToLocal(contentX, contentY);
    starBurst(frame, p.x, p.y);
  }
}

// A second call returns at once. The game's own images and text go before afterDestroy, which ends
// the shared part.
void TapBodyPart::destroy() {
  if (isDestroyed()) return;
  clearPicture();
  if (pText) pText->destroy();
  pText.reset();
  afterDestroy();
}

SceneItemPtr newTapBodyPartGame() { return std::make_unique<TapBodyPart>(); }

}  // namespace app
