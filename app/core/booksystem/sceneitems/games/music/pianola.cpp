/*
 * Lets the child play a song by tapping piano keys as its notes reach a hit line, and plays the
 * song back after a win. build creates the keys before reading the songs, since song notes are
 * checked against the number of keys; nextIteration then lays out the notes of the current song.
 * With autoplay onEnterFrame moves the notes down, and without it a row of notes slides on after
 * each right tap. tapKey judges a tap against currentNote and feeds the score. endSong leads
 * either to a timed playback or to a defeat, and both finish by sending gameCompleted.
 */
#include "core/booksystem/sceneitems/games/music/pianola.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/booksystem/sceneitems/games/gamepieces.h"
#include "core/helpers.h"
#include "core/libs/localize.h"
#include "core/libs/squash.h"
#include "core/libs/tablehelper.h"
#include "core/libs/xmlparser.h"
#include "core/soundmanager.h"
#include "engine/easing.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app {

namespace {

constexpr const char* kTag = "[Pianola]";
// Distances from the hit line: below 10 is perfect, below 30 well done, and below 70 still a hit.
// The tests are strict, so exactly 70 is a miss.
constexpr double kHitRange = 70, kPerfectBelow = 10, kWellDoneBelow = 30;
constexpr float kKeyPressScale = 0.7f, kNoteHitScale = 0.2f, kPlaybackScale = 0.9f, kBarScale = 0.9f;
constexpr double kSpringMs = 700, kPlaybackSpringMs = 400;
constexpr double kMessageRise = 140, kMessageGrowMs = 1500, kMessageFadeMs = 500;
constexpr float kHintStartX = 100, kHintStartY = 100;

// Rounded to the nearest whole number, halves upwards.
int roundHalfUp(double v) { return static_cast<int>(std::floor(v + 0.5)); }

void springFrom(engine::DisplayObject* object, float scale, double ms) {
  if (!object) return;
  engine::Transitions& transitions = engine::rt().transitions();
  // Quick presses restart the spring instead of leaving two tweens on one scale.
  transitions.cancel(object);
  object->xScale = object->yScale = scale;
  engine::Tween back;
  back.set("xScale", 1).set("yScale", 1);
  back.time = ms;
  back.easing = engine::easing::outElastic;
  transitions.to(object->ref(), back);
}

void log(const std::string& text) { engine::log(std::string(kTag) + " - Error: " + text); }

}  // namespace

namespace pianola {

// Takes the note's signed distance from the hit line, negative while the note is still above it,
// and gives the score change in percent with the message to show. A dead centre hit gives 20; at
// -25 it is 20 - 1.25, rounded to 19, with "Well Done!"; at 60 it is 17 with "Not Bad!". A miss at
// 170 gives -100 / 50, so -2 with "Too Late!".
HitJudgement judgeHit(double d) {
  const double a = std::abs(d);
  if (a < kHitRange) {
    HitJudgement j{roundHalfUp(20 - a / 20), Message::NotBad, "Not Bad!", true};
    if (a < kPerfectBelow)
      j.kind = Message::VeryGood, j.text = "Perfect!";
    else if (a < kWellDoneBelow)
      j.kind = Message::WellDone, j.text = "Well Done!";
    return j;
  }
  return {roundHalfUp(-std::abs(d - kHitRange) / 50), Message::Wrong, d < 0 ? "Too Soon!" : "Too Late!", false};
}

}  // namespace pianola

using pianola::Message;

Pianola::Pianola() { pGameModule = kModule; }

Pianola::~Pianola() = default;

std::shared_ptr<engine::Group> Pianola::build(const std::string& id, const XmlElement& element,
                                              const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                              SceneItem* parent) {
  auto group = beforeBuild(id, element, resourcePath, baseDir, parent);
  // Without the play button the base would start nothing for this game.
  if (!hasPlayButton()) log("no usable playbutton (item " + id + "); the song cannot start");
  engine::Group* frame = pGameGroup.get();
  if (auto bg = engine::newImage(frame, resourceFile(kBackgroundFile), 1148, 711); auto* b = bg.get()) {
    b->x = 610;
    b->y = 480;
  }
  buildKeys(element);
  if (const XmlElement* mark = element.child("partituremark")) {
    auto image = newGameImage(*this, frame, *mark, pResourcePath);
    if (auto* m = image.get()) {
      m->x = kLineX;
      m->y = kLineY;
      m->isVisible = false;
    }
  }
  pNoteXML = element.child("partiture");
  if (!pNoteXML) log("no partiture (item " + id + ")");
  pBlackDistance = pNoteXML ? pNoteXML->numberOr("blackdistance", 0) : 0;
  if (pNoteXML && pNoteXML->children("note").size() < pKeys.size())
    log("fewer partiture notes than keys (item " + id + ")");
  if (const XmlElement* message = element.child("scoremessage")) {
    pMessageFont = std::string(message->attrOr("font", ""));
    pMessageSize = static_cast<float>(message->numberOr("fontsize", pMessageSize));
    for (auto [kind, name] : {std::pair{Message::VeryGood, "verygoodcolor"}, std::pair{Message::WellDone, "welldonecolor"},
                              std::pair{Message::NotBad, "notbadcolor"}, std::pair{Message::Wrong, "wrongcolor"}})
      pMessageColors[kind] = hex2rgb(message->attr(name));
  }
  // Has to come after buildKeys: readSongs drops notes whose key lies beyond pKeys.size(), so with
  // no keys yet each note would be dropped.
  readSongs();
  buildBar(element);

  const engine::Lifetime life = gameLifetime();
  // The returned id is kept because destroy needs it to take the listener off again.
  pEnterFrameCallback = engine::rt().addEventListener("enterFrame", [this, life](engine::Event&) {
    if (life.alive()) onEnterFrame();
    return false;
  });
  pFrontLayer = engine::newImage(frame, resourceFile(kFrontFile), 1332, 960);
  if (auto* f = pFrontLayer.get()) {
    f->x = 666;
    f->y = 480;
  }
  // The front picture was added after the bar, so the bar has to be raised above it again.
  if (pBar && pBar->pDisplayGroup) pBar->pDisplayGroup->toFront();
  if (gSoundManager) gSoundManager->stopMusic();
  return group;
}

// Numbers the keys from 1 in the order of the XML; the songs and tapKey use the same numbers. A
// key without a sound file can still be tapped and judged, but makes no sound.
void Pianola::buildKeys(const XmlElement& element) {
  const XmlElement* keys = element.child("keys");
  engine::Audio* audio = engine::rt().audio();
  int number = 0;
  for (const XmlElement* k : keys ? keys->children("key") : std::vector<const XmlElement*>{}) {
    pianola::Key key;
    key.number = ++number;
    key.image = newGameImage(*this, pGameGroup.get(), *k, pResourcePath);
    if (auto* image = key.image.get()) {
      image->x = static_cast<float>(k->numberOr("left", 0));
      image->y = static_cast<float>(k->numberOr("top", 0));
      const engine::Lifetime life = gameLifetime();
      // Captures the number and not a pointer to the key, since pKeys moves its elements as it
      // grows.
      image->addEventListener("touch", [this, life, n = key.number](engine::Event& e) {
        if (life.alive() && e.phase == "began") tapKey(n);
        return true;
      });
    }
    const std::string sound(k->attrOr("soundfile", ""));
    if (audio && !sound.empty()) key.sound = audio->loadSound(resourceFile(sound));
    pKeys.push_back(std::move(key));
  }
  if (pKeys.size() < 2) log("fewer than two keys (item " + pId + "); the note columns have no spacing");
}

void Pianola::buildBar(const XmlElement& element) {
  const XmlElement* bar = element.child("progressbar");
  if (!bar) {
    log("no progressbar (item " + pId + ")");
    return;
  }
  // The missing attributes are only reported; the bar is still built with the fallbacks below.
  if (!bar->hasAttr("rotation") || !bar->hasAttr("top") || !bar->hasAttr("fromdeviceright"))
    log("progressbar needs rotation, top and fromdeviceright (item " + pId + ")");
  pBar = std::make_unique<ProgressBar>();
  auto group = pBar->build("bar", *bar, pResourcePath, pBasePath, nullptr);
  if (!group) return;
  group->rotation = static_cast<float>(bar->numberOr("rotation", 0));
  group->y = static_cast<float>(bar->numberOr("top", 480));
  // Counted from the right edge: with a frame 1332 wide and a value of 100, x is 1232.
  group->x = pFrameWidth - static_cast<float>(bar->numberOr("fromdeviceright", 0));
  group->xScale = group->yScale = kBarScale;
  if (auto* frame = pGameGroup.get()) frame->insert(group);
  pBar->reset();
}

// Checks each note on its own, so one bad note is logged and dropped while the rest of the song is
// kept. A song left without notes still takes its turn in pSongOrder, and nextIteration ends that
// turn as a defeat.
void Pianola::readSongs() {
  auto data = engine::rt().files().loadJson(pResourcePath + kSongFile, pBasePath);
  if (!data || !data->is_object()) {
    log(std::string("no song file ") + kSongFile + " (item " + pId + ")");
    return;
  }
  // A nlohmann::json object is walked in sorted key order, so songs come by name and not as
  // written in the file: "song10" comes before "song2".
  for (auto it = data->begin(); it != data->end(); ++it) {
    const std::string name = it.key();
    const nlohmann::json& notes = it.value();
    std::vector<pianola::SongNote> song;
    if (notes.is_array())
      for (const auto& n : notes) {
        if (!n.is_array() || n.size() < 2 || !n[0].is_number() || !n[1].is_number()) {
          log("song " + name + ": a note is not [key, beats]");
          continue;
        }
        // Read as numbers first: a key far outside int must not be cast.
        const double key = n[0].get<double>(), beats = n[1].get<double>();
        // Accepts whole numbers from 1 to the number of keys, so 2.5 is dropped as well as 0.
        // Later code subtracts 1 and indexes with the result, relying on this.
        if (!(key >= 1 && key <= static_cast<double>(pKeys.size())) || key != std::floor(key)) {
          log("song " + name + ": key " + n[0].dump() + " is not a key; note dropped");
          continue;
        }
        // A length above zero puts each note clear of the one before it, and the upper limit keeps
        // a single note from stretching the song without bound.
        if (!(beats > 0 && beats <= kMaxNoteBeats)) {
          log("song " + name + ": a note of " + n[1].dump() + " beats; note dropped");
          continue;
        }
        song.emplace_back(static_cast<int>(key), beats);
      }
    if (song.empty()) log("song " + name + " has no notes");
    pSongs[name] = std::move(song);
    pSongOrder.push_back(name);
  }
  // Shuffled once, when the game is built; the rounds then walk through this one order with
  // pSongCursor.
  if (pItemXML && pItemXML->attr("random") == std::optional<std::string_view>("1") && pSongOrder.size() >= 2)
    pSongOrder = unsortTable(pSongOrder);
}

// Start

bool Pianola::customStartGame() {
  // Prepares the hint and arms the play button but starts no song; that happens in
  // onTouchPlayButton.
  if (gSoundManager) gSoundManager->stopMusic();
  destroyInstructions();
  auto hint = instructions::newTap({kHintStartX, kHintStartY, pGameGroup.get()});
  if (hint) hint->hide();
  pInstructions = std::move(hint);
  pHintShown = false;
  pPlayArmed = true;
  return true;
}

bool Pianola::onTouchPlayButton(engine::Event& e) {
  engine::Image* button = pPlayButton.get();
  if (!button) return true;
  engine::Runtime& r = engine::rt();
  if (e.phase == "began") {
    // With the focus set, the button also gets the release when the finger has slid off it, so it
    // does not stay squashed.
    r.input().setFocus(button, e.id);
    pPlayPressed = true;
    pPlayTouch = e.id;
    r.transitions().cancel(button);
    // The release counts only for the touch that pressed the button, so a second finger can't
    // start the song.
    squash(*button);
  } else if ((e.phase == "ended" || e.phase == "cancelled") && pPlayPressed && e.id == pPlayTouch) {
    pPlayPressed = false;
    r.input().setFocus(nullptr, e.id);
    if (gSoundManager) gSoundManager->playFX("tap");
    springBack(pPlayButton, kPlayButtonSpringMs);
    // The button springs back on each release, but the song starts only with a level set and the
    // button still armed. Disarming it keeps later taps from restarting the song.
    if (!pLevel || !pPlayArmed) return true;
    pPlayArmed = false;
    // The callback gets its own reference and looks the veil up again when it fires, in case it
    // has been removed by then.
    engine::Ref<engine::Group> veil = pBlackBg;
    r.timers().performWithDelay(
        kVeilHideMs,
        [veil](const engine::TimerEvent&) {
          if (auto* v = veil.get()) v->isVisible = false;
        },
        1, gameLifetime());
    if (gSoundManager) gSoundManager->stopVoiceOff();
    nextIteration();
  }
  return true;
}

// Works out a column from the first two keys, taking the rest as evenly spaced. With these at 200
// and 290, key 4 gives 200 + 3 * 90 = 470. With a single key the spacing is 0 and the notes share
// one column.
float Pianola::noteX(int key) const {
  if (pKeys.empty()) return kLineX;
  const engine::Image* first = pKeys[0].image.get();
  const engine::Image* second = pKeys.size() >= 2 ? pKeys[1].image.get() : nullptr;
  const float x1 = first ? first->x : kLineX;
  const float spacing = second ? second->x - x1 : 0;
  return x1 + static_cast<float>(key - 1) * spacing;
}

void Pianola::clearNotes() {
  for (auto& note : pNotes)
    if (auto* image = note.image.get()) image->removeSelf();
  pNotes.clear();
}

void Pianola::nextIteration() {
  beforeNextIteration();
  if (isDestroyed() || !pGameGroup) return;
  // Drops what is left of the last song's playback or defeat timer, which could otherwise send
  // gameCompleted during the new song.
  cancelPlayback();
  pScore = kMinScore;
  if (pBar) pBar->reset();
  clearNotes();
  pTempo = pCurrentPuzzle ? pCurrentPuzzle->numberOr("tempo", 0) : 0;
  pAutoplay = pCurrentPuzzle && pCurrentPuzzle->attr("autoplay") == std::optional<std::string_view>("1");
  pStepCursor = 0;
  pGameFinished = false;
  pSongStarted = true;

  const std::vector<pianola::SongNote>* song = nullptr;
  if (!pSongOrder.empty()) song = &pSongs[pSongOrder[pSongCursor % pSongOrder.size()]];
  // At tempo 0 autoplay notes would stand still and the song could not reach its end, so the round
  // is given up at once.
  if (!song || song->empty() || pTempo <= 0) {
    log("no song, an empty song or no tempo to play (item " + pId + "); the game is lost");
    endAsDefeat();
    return;
  }
  const std::vector<const XmlElement*> images = pNoteXML ? pNoteXML->children("note") : std::vector<const XmlElement*>{};
  double beats = 0;
  for (const auto& [key, length] : *song) {
    pianola::Note note;
    note.key = key;
    note.beats = length;
    // Keys count from 1 and pictures from 0. A key beyond the pictures gets a 1 by 1 image
    // instead, so its note still has a position to be moved and judged by.
    if (static_cast<size_t>(key) <= images.size())
      note.image = newGameImage(*this, pGameGroup.get(), *images[static_cast<size_t>(key - 1)], pResourcePath);
    else
      note.image = engine::newImage(pGameGroup.get(), "", 1, 1);
    if (auto* image = note.image.get()) {
      if (pAutoplay) {
        image->x = noteX(key);
        // Later notes start higher up and so arrive later. With a blackdistance of 100, a note
        // after three beats starts 300 above the first.
        image->y = static_cast<float>(kFirstNoteY - beats * pBlackDistance);
      } else {
        // Step mode: the notes stand in a row on the hit line, the next one at its centre.
        image->x = static_cast<float>(kLineX + beats * pBlackDistance);
        image->y = kLineY;
      }
    }
    // Added after the note is placed, so a note's offset is the sum of the lengths before it and
    // the first one has none.
    beats += length;
    pNotes.push_back(std::move(note));
  }
  scaleNotes();
  raiseLayers();
}

// The frame step

void Pianola::scaleNotes() {
  for (auto& note : pNotes)
    if (auto* image = note.image.get()) {
      // Notes shrink with their distance from the line: full size on it, 0.8 at 400 away, and 0.6
      // from 800 on, where the limit of 0.4 takes hold.
      const float s = 1 - std::min(std::abs(kLineY - image->y) / 2000.f, 0.4f);
      image->xScale = image->yScale = s;
    }
}

void Pianola::onEnterFrame() {
  if (pGameFinished || isDestroyed() || !pSongStarted) return;
  scaleNotes();
  if (!pAutoplay) return;
  moveNotes();
  // The order of raising sets the layers: keys over the moving notes, then the hint over the keys,
  // then the front picture and the bar on top.
  for (auto& key : pKeys)
    if (auto* image = key.image.get()) image->toFront();
  updateHint();
  raiseLayers();
}

void Pianola::moveNotes() {
  for (auto& note : pNotes) {
    engine::Image* image = note.image.get();
    if (!image) continue;
    // The tempo is a distance per frame and not per second, so the song's speed follows the frame
    // rate.
    image->y += static_cast<float>(pTempo);
    // Marking the note as played makes the miss count once and takes the note out of currentNote's
    // search. Played notes keep moving all the same.
    if (image->y > kMissY && !note.played) {
      note.played = true;
      changeScore(kMissPercent);
      showMessage(Message::Wrong, "Missing!", image->x, image->y);
    }
  }
  // The last note's position ends the song whether or not it was hit; a hit note is only hidden
  // and goes on falling to kEndY.
  if (!pNotes.empty())
    if (auto* last = pNotes.back().image.get(); last && last->y > kEndY) endSong();
}

void Pianola::updateHint() {
  // pInstructions has a more general type, and setPosition is needed here.
  auto* hint = dynamic_cast<instructions::Tap*>(pInstructions.get());
  if (!hint) return;
  const int note = currentNote();
  const engine::Image* key1 = pKeys.empty() ? nullptr : pKeys[0].image.get();
  // Helps a child whose score is low: the hint stands at the first key's height in the column of
  // the current note. Its position is updated on each frame, but the animation is started only
  // when the hint appears, or it would restart each frame.
  if (note >= 0 && roundHalfUp(pScore * 100) < kHintBelowPercent) {
    const engine::Image* image = pNotes[static_cast<size_t>(note)].image.get();
    hint->setPosition(image ? image->x : kLineX, key1 ? key1->y : kLineY);
    if (!pHintShown) hint->startAnimation();
    pHintShown = true;
  } else if (pHintShown) {
    hint->hide();
    pHintShown = false;
  }
  if (auto* d = hint->pDisplayGroup.get()) d->toFront();
}

void Pianola::raiseLayers() {
  if (auto* f = pFrontLayer.get()) f->toFront();
  if (pBar && pBar->pDisplayGroup) pBar->pDisplayGroup->toFront();
}

// Gives the index of the note a tap would be judged against, or -1 if there is none. In step mode
// that is the cursor; with autoplay it is the unplayed note nearest the line and closer than
// kNearest, the earlier one on a tie.
int Pianola::currentNote() const {
  if (!pAutoplay) return pStepCursor < pNotes.size() ? static_cast<int>(pStepCursor) : -1;
  int best = -1;
  float bestDistance = kNearest;
  for (size_t i = 0; i < pNotes.size(); ++i) {
    const engine::Image* image = pNotes[i].image.get();
    // A played note is done with: it cannot be scored twice.
    if (!image || pNotes[i].played) continue;
    const float distance = std::abs(image->y - kLineY);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int>(i);
    }
  }
  return best;
}

// Taps and the score

void Pianola::tapKey(int number) {
  if (pGameFinished || isDestroyed() || number < 1 || number > static_cast<int>(pKeys.size())) return;
  if (gSoundManager) gSoundManager->stopVoiceOff();
  pianola::Key& key = pKeys[static_cast<size_t>(number - 1)];
  engine::Image* keyImage = key.image.get();
  springFrom(keyImage, kKeyPressScale, kSpringMs);
  const int current = pSongStarted ? currentNote() : -1;
  // Shared by two cases: a tap with no note in reach, and a tap on a key other than the note's.
  const auto wrongNote = [&] {
    playSound(kSoundWrong);
    changeScore(kWrongPercent);
    if (keyImage) showMessage(Message::Wrong, "Wrong Note!", keyImage->x, keyImage->y - keyImage->height());
  };
  if (current < 0) {
    wrongNote();
    return;
  }
  pianola::Note& note = pNotes[static_cast<size_t>(current)];
  engine::Image* image = note.image.get();
  springFrom(image, kNoteHitScale, kSpringMs);
  // Set before the key is compared, so with autoplay a wrong key uses the note up. Step mode goes
  // by pStepCursor, which a wrong key leaves alone, so the child can try the same note again.
  note.played = true;
  if (note.key != number) {
    wrongNote();
    return;
  }
  if (engine::Audio* audio = engine::rt().audio(); audio && key.sound) audio->play(key.sound);
  // Without autoplay timing plays no part: the distance is 0, so each right key earns the full 20
  // percent and "Perfect!".
  const double d = pAutoplay && image ? image->y - kLineY : 0;
  const pianola::HitJudgement j = pianola::judgeHit(d);
  changeScore(j.percent);
  const float x = image ? image->x : kLineX, y = image ? image->y : kLineY;
  showMessage(j.kind, j.text, x, y);
  // A right key at the wrong moment changes the score and shows its message, but the note stays
  // visible and moves on.
  if (!j.hit) return;
  starBurst(pGameGroup.get(), x, kLineY);
  if (image) image->isVisible = false;
  if (!pAutoplay) {
    ++pStepCursor;
    if (pStepCursor >= pNotes.size())
      endSong();
    else
      slideToStep();
  }
}

// Needs pStepCursor to point at a note, which tapKey checks before calling. The notes all shift by
// the same amount, so their spacing is kept while the next one comes to the line.
void Pianola::slideToStep() {
  const engine::Image* next = pNotes[pStepCursor].image.get();
  if (!next) return;
  const float slide = kLineX - next->x;
  engine::Transitions& transitions = engine::rt().transitions();
  for (auto& note : pNotes)
    if (auto* image = note.image.get()) {
      engine::Tween move;
      move.set("x", image->x + slide);
      // The time grows with both distance and tempo: a slide of 300 at tempo 4 takes 300 / 10 * 4
      // = 120 ms.
      move.time = std::abs(slide) / 10 * pTempo;
      move.easing = engine::easing::inOutQuad;
      transitions.to(note.image, move);
    }
}

void Pianola::changeScore(double percent) {
  pScore = std::clamp(pScore + percent / 100, kMinScore, 1.0);
  // The bar takes a change and not a total, so it gets the difference from what it shows. With
  // score and bar at 0.95, a hit worth 19 percent is capped at 1.0 and moves the bar by 5.
  if (pBar) pBar->updatePercent((pScore - pBar->fraction()) * 100);
}

void Pianola::showMessage(Message kind, const std::string& english, float x, float y) {
  engine::Group* frame = pGameGroup.get();
  // No messages appear once the song has ended.
  if (pGameFinished || !frame) return;
  engine::TextOptions o;
  o.text = tr(english);
  o.font = pMessageFont;
  o.fontSize = pMessageSize;
  auto text = engine::newText(frame, o, x, y);
  engine::Text* t = text.get();
  if (!t) return;
  if (auto c = pMessageColors.find(kind); c != pMessageColors.end()) t->setFillColor(c->second.r, c->second.g, c->second.b, c->second.a);
  t->xScale = t->yScale = 0.5f;
  engine::Tween rise;
  rise.set("y", static_cast<float>(y - kMessageRise)).set("xScale", 1).set("yScale", 1);
  rise.time = kMessageGrowMs;
  rise.easing = engine::easing::outQuad;
  // The message fades and removes itself when it has risen. These callbacks capture nothing, so
  // they don't depend on the game still being there.
  rise.onComplete = [](engine::DisplayObject* object) {
    if (!object) return;
    engine::Tween fade;
    fade.set("alpha", 0);
    fade.time = kMessageFadeMs;
    fade.easing = engine::easing::outQuad;
    fade.onComplete = [](engine::DisplayObject* o) {
      if (o) o->removeSelf();
    };
    engine::rt().transitions().to(object->ref(), fade);
  };
  engine::rt().transitions().to(text, rise);
}

// The end

void Pianola::endSong() {
  if (pGameFinished) return;
  // Besides blocking a second ending, this stops the frame step and makes tapKey ignore further
  // taps.
  pGameFinished = true;
  if (pHintShown && pInstructions) pInstructions->hide();
  pHintShown = false;
  // A score of exactly one half is a defeat. The cursor moves on only after a win, so a lost song
  // comes up again in the next round.
  if (pScore > 0.5) {
    if (!pSongOrder.empty()) pSongCursor = (pSongCursor + 1) % pSongOrder.size();
    startPlayback();
  } else {
    endAsDefeat();
  }
}

void Pianola::endAsDefeat() {
  pGameFinished = true;
  // Kept among the playback timers so that cancelPlayback, run at the next round and in destroy,
  // also drops a pending defeat.
  pPlaybackTimers.push_back(engine::rt().timers().performWithDelay(
      kDefeatDelayMs,
      [this](const engine::TimerEvent&) {
        engine::Event done;
        done.name = "gameCompleted";
        done.fields.set(kGameCompletedParamsField, GameCompletedParams(CompletionData{true, std::nullopt}));
        dispatchGameEvent(done);
      },
      1, gameLifetime()));
}

// Replays the song as written, whatever the child tapped. The timers are all set up front, each at
// the sum of the lengths before it: after notes of 1 and 0.5 beats the third sounds 1.5 * kBeatMs
// after the first.
void Pianola::startPlayback() {
  cancelPlayback();
  engine::Timers& timers = engine::rt().timers();
  double clock = kPlaybackStartMs;
  for (const auto& note : pNotes) {
    const size_t k = static_cast<size_t>(note.key - 1);
    pPlaybackTimers.push_back(timers.performWithDelay(
        clock,
        [this, k](const engine::TimerEvent&) {
          if (k >= pKeys.size()) return;
          pianola::Key& key = pKeys[k];
          if (engine::Audio* audio = engine::rt().audio(); audio && key.sound) audio->play(key.sound);
          springFrom(key.image.get(), kPlaybackScale, kPlaybackSpringMs);
        },
        1, gameLifetime()));
    clock += note.beats * kBeatMs;
  }
  // The clock now includes the last note's length, so completion is reported after that note has
  // had its time.
  pPlaybackTimers.push_back(timers.performWithDelay(
      clock,
      [this](const engine::TimerEvent&) {
        engine::Event done;
        done.name = "gameCompleted";
        done.fields.set(kGameCompletedParamsField, GameCompletedParams());
        dispatchGameEvent(done);
      },
      1, gameLifetime()));
}

void Pianola::cancelPlayback() {
  if (engine::hasRuntime())
    for (auto& t : pPlaybackTimers) engine::rt().timers().cancel(t);
  pPlaybackTimers.clear();
}

void Pianola::destroy() {
  // The frame listener goes first, so no frame step meets the keys and notes while they are taken
  // down.
  if (pEnterFrameCallback && engine::hasRuntime()) engine::rt().removeEventListener(pEnterFrameCallback);
  pEnterFrameCallback = 0;
  cancelPlayback();
  if (engine::hasRuntime()) {
    engine::rt().transitions().cancelAll();
    engine::Audio* audio = engine::rt().audio();
    for (auto& key : pKeys) {
      // Sounds were loaded one per key in buildKeys, so each is given back here before the keys
      // are cleared and the handles lost.
      if (audio && key.sound) audio->dispose(key.sound);
      if (auto* image = key.image.get()) image->removeSelf();
    }
  }
  pKeys.clear();
  clearNotes();
  if (pBar) pBar->destroy();
  pBar.reset();
  afterDestroy();
}

SceneItemPtr newPianolaGame() { return std::make_unique<Pianola>(); }

}  // namespace app
