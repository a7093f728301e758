#pragma once
// `gameabstract`: the base of every game played inside a book scene (a scene
// item of type "game", made from the class its `gamemodule` names). It gives
// each game the frame, the check and play buttons, the sound table and the
// in-game character of the item's XML; the start at a level with the choice
// of puzzles; the feedback of a right and a wrong answer; and the teardown.
// A game reports only through events on pDisplayGroup ("startgame",
// "gameIterationOK", "gameCompleted", "gameKO", and "gameOK" of its own),
// which the book scene's action strings bind.
//
// A game derives from it: its build calls beforeBuild first, its
// nextIteration calls beforeNextIteration first, its destroy ends with
// afterDestroy. Nothing of a destroyed game fires: every delayed step of the
// base is dropped at the teardown, and a game ties its own timers to
// gameLifetime().
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/booksystem/actions.h"
#include "core/booksystem/sceneitems/elasticbuttonitem.h"
#include "core/booksystem/sceneitems/sceneitem.h"
#include "core/libs/instructions/ingamecharacter.h"
#include "core/libs/instructions/instructionhint.h"
#include "core/usersmanagement/playablegame.h"
#include "engine/audio.h"
#include "engine/display.h"
#include "engine/lifetime.h"
#include "engine/timers.h"

namespace app {

class GameAbstract : public SceneItem, public PlayableGame {
 public:
  static constexpr float kDefaultWidth = 1332, kDefaultHeight = 960;
  static constexpr int kDefaultIterations = 5;
  static constexpr double kAnswerDelayMs = 2500;
  static constexpr double kPlayButtonPopDelayMs = 500, kPlayButtonPopMs = 700;
  static constexpr double kPlayButtonSpringMs = 1000, kFirstIterationDelayMs = 1000;
  static constexpr float kPlayButtonHiddenScale = 0.0001f;
  static constexpr float kVeilAlpha = 0.8f;
  static constexpr const char* kCommonFolder = "resource/common/";
  static constexpr const char* kLoseSoundFile = "resource/common/sound/losegame.mp3";
  static constexpr const char* kMusic = "ingame1";
  static constexpr const char* kCheckButtonId = "checkbutton";
  // The ids of pSoundHandlers the base plays.
  static constexpr const char* kSoundOk = "gameok";
  static constexpr const char* kSoundCompleted = "gamecompleted";
  static constexpr const char* kSoundWrong = "wrong";

  GameAbstract();
  ~GameAbstract() override;

  // Keeps the arguments, makes pDisplayGroup (origin at the item's position)
  // with the frame pGameGroup, the check button, the veil with the play
  // button, the sounds, pIterations and the character of the element, and
  // plays "ingame1" endlessly. Returns pDisplayGroup, not yet inserted.
  std::shared_ptr<engine::Group> beforeBuild(const std::string& id, const XmlElement& element,
                                             const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                             SceneItem* parent);
  // A game without fixed objects of its own may keep this one.
  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override {
    return beforeBuild(id, element, resourcePath, baseDir, parent);
  }

  // Starts or restarts at the level (1 when none): music, level, puzzles,
  // "game_start" and "startgame", iteration 0, then the play button, the
  // game's customStartGame or the first iteration. A restart drops the
  // delayed steps the earlier game still had pending. False once destroyed.
  bool startGame(std::optional<int> level) override;
  // The replay of the game-completed overlay.
  void startGame(int level) override { startGame(std::optional<int>(level)); }
  void setLevel(std::optional<int> level);
  // pXMLPuzzles for pLevel, cursor 0: a lone puzzle whatever its level, else
  // those of the level in document order, shuffled when `random` is "1".
  void getXMLPuzzles();
  void dispatchStartGameEvent();
  void loadSoundHandlers();
  // The play button's touches; a game may replace it. Returns handled.
  virtual bool onTouchPlayButton(engine::Event& event);
  // Counts the new iteration and moves the cursor on, back to the first
  // puzzle after the last.
  void beforeNextIteration();
  // Delay 2500 ms when none. Unless keepPlaying, pGameFinished becomes true.
  void goodAnswer(std::optional<double> delay = std::nullopt, bool keepPlaying = false,
                  GameCompletedParams data = std::nullopt);
  // Without a callback nothing is scheduled; a wrong answer costs no
  // iteration.
  void badAnswer(std::function<void()> callback = nullptr, std::optional<double> delay = std::nullopt,
                 bool keepPlaying = false);
  void destroyInstructions();
  // The common teardown: every running transition of the app (the scene
  // manager's fades are its own and go on), the hint, every delayed step,
  // the character, the sounds and pDisplayGroup with everything in it.
  // Safe to call twice.
  void afterDestroy();
  void destroy() override { afterDestroy(); }

  // Hooks of the games.
  // Sets up the iteration from pCurrentPuzzle; calls beforeNextIteration first.
  virtual void nextIteration() { beforeNextIteration(); }
  // Runs in place of the first iteration (or before the play button shows);
  // returns false when the game has none, as the base.
  virtual bool customStartGame() { return false; }
  // Judges the answer when the check button is used; logged in the base.
  virtual void checkResult();

  // An element's text without the white space around it (a file name).
  static std::string elementText(const XmlElement& element);
  // A file of the item's resource path, as the engine's loaders take it.
  std::string resourceFile(const std::string& name) const;
  // Plays a sound of pSoundHandlers once on a free channel; an id the table
  // lacks plays nothing.
  void playSound(const std::string& id);
  // Dispatches on pDisplayGroup; false when there is none (destroyed).
  bool dispatchGameEvent(engine::Event& event);
  // Alive until the teardown: the owner for a game's own timers and
  // callbacks.
  engine::Lifetime gameLifetime() const { return engine::Lifetime(alive_); }
  bool isDestroyed() const { return destroyed_; }
  // Whether the item has a play button on a veil.
  bool hasPlayButton() const { return pBlackBg.alive() && pPlayButton.alive(); }
  // An element's text without surrounding white space; "" without the element.
  static std::string trimmedText(const XmlElement* element);
  // Gives up the touch's focus when the holder still has it, and forgets
  // the touch.
  static void releaseFocus(const engine::DisplayObject* holder, std::optional<int>& touch);

  std::string pGameModule = "abstract";
  std::optional<int> pLevel;
  std::map<std::string, engine::SoundHandle> pSoundHandlers;
  bool pGameFinished = false;
  engine::Ref<engine::Group> pGameGroup;
  int pIterations = kDefaultIterations;
  int pIteration = 0;
  // Elements of pItemXML's document; pIndex is 1-based once an iteration ran.
  std::vector<const XmlElement*> pXMLPuzzles;
  int pIndex = 0;
  const XmlElement* pCurrentPuzzle = nullptr;
  engine::TimerHandle pTimer;  // the delayed step scheduled last
  engine::Ref<engine::Group> pBlackBg;
  engine::Ref<engine::Image> pPlayButton;
  std::unique_ptr<InGameCharacter> pAnimatedCharacter;
  instructions::InstructionHintPtr pInstructions;
  std::unique_ptr<ElasticButtonItem> pCheckButton;
  // The frame, W by H: the item's `width` and `height`.
  float pFrameWidth = kDefaultWidth, pFrameHeight = kDefaultHeight;

 protected:
  // Runs fn after ms as a delayed step of the current run, held in pTimer.
  void scheduleStep(double ms, std::function<void()> fn);

 private:
  void buildCheckButton(const XmlElement& element);
  void buildPlayButton(const XmlElement& element);
  void showPlayButton();
  void playMusic() const;

  // Dies at the teardown: the owner of everything the game schedules.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  // Replaced at every start: the owner of the base's delayed steps, so that
  // a restart drops the steps of the earlier game.
  std::shared_ptr<int> run_ = std::make_shared<int>(0);
  bool destroyed_ = false;
  bool playPressed_ = false;
  int playTouchId_ = 0;
};

}  // namespace app
