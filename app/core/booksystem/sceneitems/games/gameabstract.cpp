/*
 * Takes a game from its XML element to its teardown. beforeBuild makes the display tree, buttons
 * and sounds; startGame then chooses the puzzles and leads to the first nextIteration, at once or
 * after a touch on the play button; goodAnswer and badAnswer schedule what follows. Delayed work
 * goes through scheduleStep, which ties each step to run_, while the button callbacks hold alive_
 * weakly. A listener may end the game during a dispatch, so startGame, goodAnswer and badAnswer
 * test alive_ and destroyed_ before they go on. startGame refuses to run before beforeBuild has
 * set pDisplayGroup.
 */
#include "core/booksystem/sceneitems/games/gameabstract.h"

#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/ads/analytics.h"
#include "core/globals.h"
#include "core/libs/displayfactories.h"
#include "core/libs/squash.h"
#include "core/libs/tablehelper.h"
#include "core/libs/xmlparser.h"
#include "core/praise.h"
#include "core/soundmanager.h"
#include "engine/easing.h"
#include "engine/files.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app {

namespace {

constexpr const char* kTag = "[Game]";

// The result is a view into the argument, so callers copy it into a string before the source goes
// away. With two leading spaces and a line break after "a.png", first is 2 and last is 6, which
// gives substr(2, 5). Text of white space alone gives an empty view.
std::string_view trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

// An invisible W by H rectangle from (0, 0) to (W, H) of its group.
std::shared_ptr<engine::Rect> frameRect(float w, float h) {
  auto rect = std::make_shared<engine::Rect>(w, h);
  // A rectangle is placed by its centre, so half the size puts its top left corner on the group's
  // origin: 1332 by 960 goes to (666, 480).
  rect->x = w / 2;
  rect->y = h / 2;
  return rect;
}

}  // namespace

GameAbstract::GameAbstract() { pType = "game"; }

// A game dropped without its teardown still lets nothing fire: its steps and
// callbacks hold the tokens weakly, and the check button detaches itself.
GameAbstract::~GameAbstract() = default;

std::shared_ptr<engine::Group> GameAbstract::beforeBuild(const std::string& id, const XmlElement& element,
                                                         const std::string& resourcePath,
                                                         std::optional<engine::Dir> baseDir, SceneItem* parent) {
  pId = id;
  // Only the address is kept. The XML document must outlive the game, because each start reads the
  // puzzles from it again and pCurrentPuzzle points into it.
  pItemXML = &element;
  pParentItem = parent;
  pResourcePath = resourcePath;
  pBasePath = baseDir.value_or(engine::Dir::Resource);

  auto group = engine::makeGroup();
  group->name = id;
  pDisplayGroup = group;
  pFrameWidth = static_cast<float>(element.numberOr("width", kDefaultWidth));
  pFrameHeight = static_cast<float>(element.numberOr("height", kDefaultHeight));
  auto gameGroup = engine::makeGroup();
  // Centres the frame on the item's position. At the default width x is -666, so children of
  // pGameGroup count their coordinates from the frame's top left corner.
  gameGroup->x = -pFrameWidth / 2;
  gameGroup->y = -pFrameHeight / 2;
  auto frame = frameRect(pFrameWidth, pFrameHeight);
  frame->isVisible = false;
  gameGroup->insert(frame);
  pGameGroup = gameGroup;
  group->insert(gameGroup);

  // buildCheckButton inserts into pGameGroup, which therefore has to exist by now. The veil joins
  // pDisplayGroup after the game group.
  if (const XmlElement* check = element.child("checkbutton")) buildCheckButton(*check);
  if (const XmlElement* play = element.child("playbutton")) buildPlayButton(*play);
  loadSoundHandlers();
  // Without the attribute the default of 5 stays; a fraction is cut off by the cast.
  if (auto iterations = element.number("iterations")) pIterations = static_cast<int>(*iterations);
  if (const XmlElement* character = element.child("character"))
    pAnimatedCharacter = newInGameCharacter(InGameCharacterParams::fromXML(*character, group.get()));
  playMusic();
  return group;
}

void GameAbstract::buildCheckButton(const XmlElement& element) {
  auto button = std::make_unique<ElasticButtonItem>();
  // The element's own `path` replaces the common folder (the item rule).
  std::shared_ptr<engine::Group> group = button->build(kCheckButtonId, element, kCommonFolder, pBasePath, nullptr);
  // On failure pCheckButton stays null and the game carries on without a check button.
  if (!group) return;
  group->x = static_cast<float>(element.numberOr("left", 0));
  group->y = static_cast<float>(element.numberOr("top", 0));
  if (auto* gameGroup = pGameGroup.get()) gameGroup->insert(group);
  // The lambda captures a raw this, so it must test the token before it touches any member; the
  // token expires at the teardown or with the object.
  std::weak_ptr<int> alive = alive_;
  button->setCallback([this, alive] {
    if (!alive.expired()) checkResult();
  });
  pCheckButton = std::move(button);
}

void GameAbstract::buildPlayButton(const XmlElement& element) {
  const auto w = element.number("width"), h = element.number("height");
  const auto left = element.number("left"), top = element.number("top");
  if (!w || !h || !left || !top) {
    // Without its place the button cannot be laid out; the game then starts
    // without waiting for it.
    engine::log(std::string(kTag) + " - Error: playbutton needs width, height, left and top (item " + pId + ")");
    return;
  }
  auto veil = engine::makeGroup();
  // The same shift as that of the game group, so `left` and `top` of the button also count from
  // the frame's top left corner and the veil covers exactly the frame.
  veil->x = -pFrameWidth / 2;
  veil->y = -pFrameHeight / 2;
  newVeil(veil.get(), pFrameWidth / 2, pFrameHeight / 2, pFrameWidth, pFrameHeight, kVeilAlpha);

  const std::string file = std::string(kCommonFolder) + std::string(trimmed(element.text()));
  auto button = engine::newImage(veil.get(), file, static_cast<float>(*w), static_cast<float>(*h));
  if (auto* image = button.get()) {
    image->x = static_cast<float>(*left);
    image->y = static_cast<float>(*top);
    std::weak_ptr<int> alive = alive_;
    // Once the game is gone the touch is still reported as handled, without reaching a member.
    image->addEventListener("touch", [this, alive](engine::Event& e) {
      return alive.expired() ? true : onTouchPlayButton(e);
    });
    image->addEventListener("tap", [](engine::Event&) { return true; });
  }
  pPlayButton = button;
  pBlackBg = veil;
  if (auto* group = pDisplayGroup.get()) group->insert(veil);
}

void GameAbstract::loadSoundHandlers() {
  const XmlElement* sound = pItemXML ? pItemXML->child("sound") : nullptr;
  if (!sound) return;
  // Without audio the table stays empty, and playSound then finds no id and does nothing.
  engine::Audio* audio = engine::hasRuntime() ? engine::rt().audio() : nullptr;
  for (const XmlElement* file : sound->children("file")) {
    const std::string id = file->attrOr("id", "");
    // `path` only blocks the common folder; its value is never a folder.
    const bool common = file->attr("iscommonresource") == std::optional<std::string_view>("1") && !file->hasAttr("path");
    // With the text "ok.mp3", a common file resolves to "resource/common/ok.mp3"; any other is
    // looked up under pResourcePath.
    const std::string path = (common ? std::string(kCommonFolder) : pResourcePath) + std::string(trimmed(file->text()));
    // A repeated id replaces the earlier sound, whose handle is disposed of first. If the later
    // file fails to load, the id is missing from the table.
    if (auto old = pSoundHandlers.find(id); old != pSoundHandlers.end()) {
      if (audio) audio->dispose(old->second);
      pSoundHandlers.erase(old);
    }
    if (!audio) continue;
    if (engine::SoundHandle handle = audio->loadSound(engine::rt().files().pathFor(path, pBasePath)))
      pSoundHandlers[id] = std::move(handle);
  }
}

std::string GameAbstract::resourceFile(const std::string& name) const {
  return engine::rt().files().pathFor(pResourcePath + name, pBasePath);
}

std::string GameAbstract::trimmedText(const XmlElement* element) {
  return element ? std::string(trimmed(element->text())) : std::string();
}

void GameAbstract::releaseFocus(const engine::DisplayObject* holder, std::optional<int>& touch) {
  if (touch && holder && engine::hasRuntime()) {
    engine::Input& input = engine::rt().input();
    // The focus may have passed to another object since; clearing it without this test would take
    // the touch away from that object.
    if (input.focus(*touch) == holder) input.setFocus(nullptr, *touch);
  }
  touch.reset();
}

void GameAbstract::playMusic() const {
  if (gSoundManager) gSoundManager->playMusic(kMusic, SoundManager::kLoopForever);
}

std::string GameAbstract::elementText(const XmlElement& element) { return std::string(trimmed(element.text())); }

void GameAbstract::playSound(const std::string& id) {
  auto it = pSoundHandlers.find(id);
  if (it == pSoundHandlers.end() || !engine::hasRuntime()) return;
  if (engine::Audio* audio = engine::rt().audio()) audio->play(it->second);
}

// True means that the event was dispatched, not that a listener handled it. No member is read
// after the dispatch, since a listener may have destroyed the game.
bool GameAbstract::dispatchGameEvent(engine::Event& event) {
  engine::Group* group = pDisplayGroup.get();
  if (!group || destroyed_) return false;
  event.target = group->ref();
  group->dispatchEvent(event);
  return true;
}

void GameAbstract::scheduleStep(double ms, std::function<void()> fn) {
  // The timer fires once, and only while the current run_ is alive. pTimer keeps just the latest
  // step; earlier ones that are still waiting are dropped through run_.
  pTimer = engine::rt().timers().performWithDelay(
      ms, [fn = std::move(fn)](const engine::TimerEvent&) { fn(); }, 1, engine::Lifetime(run_));
}

// Start

bool GameAbstract::startGame(std::optional<int> level) {
  if (destroyed_ || !pDisplayGroup) return false;
  // The earlier game's pending steps (its next iteration, its completion)
  // must not run into this one.
  run_ = std::make_shared<int>(0);
  pTimer = {};

  playMusic();
  // The level comes first because getXMLPuzzles filters by it, and both precede the "startgame"
  // event, so listeners find the new level and puzzles in place.
  setLevel(level);
  getXMLPuzzles();
  std::weak_ptr<int> alive = alive_;
  dispatchStartGameEvent();
  // The local token is tested first: if a listener deleted the game, reading destroyed_ would
  // touch freed memory. The result is still true because the start did take place.
  if (alive.expired() || destroyed_) return true;
  pIteration = 0;

  // With a play button the result of customStartGame is ignored, and the first iteration waits for
  // the touch. Without one, a true result means that the game sets up its own start and
  // nextIteration is not called here.
  if (hasPlayButton()) {
    customStartGame();
    if (alive.expired() || destroyed_) return true;
    showPlayButton();
  } else if (!customStartGame()) {
    nextIteration();
  }
  return true;
}

// From here on pLevel has a value, which onTouchPlayButton takes as the sign that the game was
// started.
void GameAbstract::setLevel(std::optional<int> level) { pLevel = level.value_or(1); }

void GameAbstract::getXMLPuzzles() {
  pXMLPuzzles.clear();
  pIndex = 0;
  const XmlElement* puzzles = pItemXML ? pItemXML->child("puzzles") : nullptr;
  if (!puzzles) return;
  std::vector<const XmlElement*> all = puzzles->children("puzzle");
  if (all.size() == 1) {
    pXMLPuzzles = std::move(all);
  } else {
    const int level = pLevel.value_or(1);
    // A puzzle without a `level` counts as level 1. With levels 1, 2 and none, a start at level 1
    // keeps the first and the third. If none matches, the list stays empty and pCurrentPuzzle will
    // be null.
    for (const XmlElement* puzzle : all)
      if (puzzle->numberOr("level", 1) == level) pXMLPuzzles.push_back(puzzle);
  }
  if (pItemXML->attr("random") == std::optional<std::string_view>("1") && pXMLPuzzles.size() >= 2)
    pXMLPuzzles = unsortTable(pXMLPuzzles);
}

void GameAbstract::dispatchStartGameEvent() {
  const std::string sceneName = gBookManager ? gBookManager->getCurrentSceneName() : std::string();
  // Logged before the event, so a listener that ends the game cannot prevent the entry.
  analyticsLog("game_start", nlohmann::json{{"game_id", sceneName}});
  engine::Event e;
  e.name = "startgame";
  e.fields.set("level", pLevel.value_or(1));
  e.fields.set("sceneName", sceneName);
  e.fields.set("module", pGameModule);
  e.fields.set("book", gBookManager ? gBookManager->pId : std::string());
  dispatchGameEvent(e);
}

void GameAbstract::showPlayButton() {
  engine::Group* veil = pBlackBg.get();
  engine::Image* button = pPlayButton.get();
  if (!veil || !button) return;
  engine::Transitions& transitions = engine::rt().transitions();
  // A pop or spring still running from an earlier start would go on changing the scale that is set
  // below.
  transitions.cancel(button);
  veil->isVisible = true;
  button->xScale = button->yScale = kPlayButtonHiddenScale;
  engine::Tween pop;
  pop.set("xScale", 1).set("yScale", 1);
  pop.time = kPlayButtonPopMs;
  // The button starts to grow after 500 ms and reaches full size at 1200 ms.
  pop.delay = kPlayButtonPopDelayMs;
  pop.easing = engine::easing::outElastic;
  transitions.to(pPlayButton, pop);
}

bool GameAbstract::onTouchPlayButton(engine::Event& e) {
  engine::Image* button = pPlayButton.get();
  if (!button) return true;
  engine::Runtime& r = engine::rt();
  if (e.phase == "began") {
    r.input().setFocus(button, e.id);
    playPressed_ = true;
    playTouchId_ = e.id;
    r.transitions().cancel(button);
    // Drops the step that was scheduled last, so the release does not add a first iteration to one
    // already waiting.
    r.timers().cancel(pTimer);
    pTimer = {};
    // Only the touch that pressed the button counts, and a cancelled touch starts the game just as
    // an ended one does.
    squash(*button);
  } else if ((e.phase == "ended" || e.phase == "cancelled") && playPressed_ && e.id == playTouchId_) {
    playPressed_ = false;
    r.input().setFocus(nullptr, e.id);
    springBack(pPlayButton, kPlayButtonSpringMs);
    // Before the first start there is no level and no puzzle to play: the
    // button only springs back and the veil stays.
    if (!pLevel) return true;
    // Hides the button as well, since it is a child of the veil.
    if (auto* veil = pBlackBg.get()) veil->isVisible = false;
    if (gSoundManager) gSoundManager->stopVoiceOff();
    scheduleStep(kFirstIterationDelayMs, [this] { nextIteration(); });
  }
  return true;
}

// Iterations and answers

void GameAbstract::beforeNextIteration() {
  ++pIteration;
  if (!pXMLPuzzles.empty()) {
    ++pIndex;
    // With 3 puzzles and 5 iterations pIndex runs 1, 2, 3, 1, 2; the vector itself is indexed from
    // 0.
    if (pIndex > static_cast<int>(pXMLPuzzles.size())) pIndex = 1;
    pCurrentPuzzle = pXMLPuzzles[static_cast<size_t>(pIndex - 1)];
  } else {
    pCurrentPuzzle = nullptr;
  }
}

void GameAbstract::goodAnswer(std::optional<double> delay, bool keepPlaying, GameCompletedParams data) {
  if (destroyed_) return;
  const double ms = delay.value_or(kAnswerDelayMs);
  if (!keepPlaying) pGameFinished = true;

  std::weak_ptr<int> alive = alive_;
  engine::Event ok;
  ok.name = "gameIterationOK";
  ok.fields.set("iteration", pIteration);
  ok.fields.set("maxiterations", pIterations);
  // Sent for the last iteration too, ahead of "gameCompleted".
  dispatchGameEvent(ok);
  if (alive.expired() || destroyed_) return;  // a listener ended the game

  yeeySound();
  if (pAnimatedCharacter) pAnimatedCharacter->startAnimation("ok");
  // With 5 iterations, right answers at 1 to 4 lead to the next iteration and the one at 5 to
  // completion.
  if (pIteration < pIterations) {
    playSound(kSoundOk);
    scheduleStep(ms, [this] { nextIteration(); });
  } else {
    playSound(kSoundCompleted);
    // The step runs after goodAnswer has returned, so it has to own the data.
    scheduleStep(ms, [this, data = std::move(data)] {
      engine::Event done;
      done.name = "gameCompleted";
      done.fields.set(kGameCompletedParamsField, data);
      dispatchGameEvent(done);
    });
  }
}

void GameAbstract::badAnswer(std::function<void()> callback, std::optional<double> delay, bool keepPlaying) {
  if (destroyed_) return;
  if (!keepPlaying) pGameFinished = true;
  playSound(kSoundWrong);
  if (gSoundManager) gSoundManager->playFX(kLoseSoundFile);

  std::weak_ptr<int> alive = alive_;
  engine::Event ko;
  ko.name = "gameKO";
  dispatchGameEvent(ko);
  if (alive.expired() || destroyed_) return;

  if (gSoundManager) gSoundManager->stopVoiceOff();
  if (pAnimatedCharacter) pAnimatedCharacter->startAnimation("wrong");
  // The callback is tied to the current run, so a restart or teardown during the delay drops it.
  if (callback) scheduleStep(delay.value_or(kAnswerDelayMs), std::move(callback));
}

void GameAbstract::checkResult() {
  engine::log(std::string(kTag) + " - Error: " + pGameModule + " has a check button but no checkResult");
}

// Teardown

void GameAbstract::destroyInstructions() {
  if (pInstructions) pInstructions->destroy();
  pInstructions.reset();
}

void GameAbstract::afterDestroy() {
  if (destroyed_) return;
  // Set before anything is released, so a nested call returns at once and startGame and
  // dispatchGameEvent refuse from now on.
  destroyed_ = true;
  // The engine may already be gone; in that case the game only lets go of its own objects and
  // handles.
  const bool runtime = engine::hasRuntime();
  if (runtime) engine::rt().transitions().cancelAll();
  destroyInstructions();
  if (runtime) engine::rt().timers().cancel(pTimer);
  pTimer = {};
  // Every step, not only the one in pTimer, and every callback of the game.
  run_.reset();
  // Expires the tokens in the button callbacks and in gameLifetime() now, even if the object
  // itself lives on for a while.
  alive_.reset();
  if (pAnimatedCharacter) pAnimatedCharacter->destroy();
  pAnimatedCharacter.reset();
  engine::Audio* audio = runtime ? engine::rt().audio() : nullptr;
  for (auto& [id, sound] : pSoundHandlers)
    if (audio) audio->dispose(sound);
  pSoundHandlers.clear();
  if (pCheckButton && runtime) pCheckButton->destroy();
  pCheckButton.reset();
  // A teardown in the middle of a press has to give the focus back while pPlayButton still refers
  // to the button, hence before the group is removed.
  if (playPressed_ && runtime) {
    if (auto* button = pPlayButton.get(); button && engine::rt().input().focus(playTouchId_) == button)
      engine::rt().input().setFocus(nullptr, playTouchId_);
    playPressed_ = false;
  }
  // Takes the frame, the veil and the buttons with it; the references are cleared afterwards, so
  // hasPlayButton turns false.
  if (auto* group = pDisplayGroup.get()) group->removeSelf();
  pDisplayGroup.reset();
  pGameGroup.reset();
  pBlackBg.reset();
  pPlayButton.reset();
}

}  // namespace app
