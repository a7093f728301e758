#pragma once
// `pianola`: notes of a song fall towards a hit line above a row of piano
// keys; the child taps each note's key as it reaches the line. The game's
// own score (shown by a side bar) rises with good hits and falls with bad
// taps and missed notes; above half at the end, the song is played back on
// the keys and the game is won, otherwise lost. Each won start moves on to
// the next song.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/booksystem/sceneitems/games/gameabstract.h"
#include "core/booksystem/sceneitems/progressbar.h"
#include "core/libs/instructions/tap.h"
#include "engine/audio.h"
#include "engine/display.h"
#include "engine/timers.h"

namespace app {

namespace pianola {

struct Key {
  engine::Ref<engine::Image> image;
  int number = 0;  // from 1, in document order
  engine::SoundHandle sound;
};

struct Note {
  engine::Ref<engine::Image> image;
  int key = 0;
  double beats = 0;
  bool played = false;
};

// One note of the song file: key number and length in beats.
using SongNote = std::pair<int, double>;

enum class Message { VeryGood, WellDone, NotBad, Wrong };

// The score change and message of a tap on the current note's own key at
// offset d (its y minus the hit line's).
struct HitJudgement {
  int percent = 0;
  Message kind = Message::Wrong;
  const char* text = "";
  bool hit = false;  // within the hit range: the note goes
};
HitJudgement judgeHit(double d);

}  // namespace pianola

class Pianola : public GameAbstract {
 public:
  static constexpr const char* kModule = "music.pianola";
  static constexpr const char* kSongFile = "pianola/partitures.json";
  static constexpr const char* kBackgroundFile = "pianola/gamebackground.png";
  static constexpr const char* kFrontFile = "pianola/frontlayer.png";
  static constexpr float kLineX = 666, kLineY = 570;
  static constexpr float kMissY = 670, kEndY = 870, kFirstNoteY = 200;
  static constexpr float kNearest = 150;
  static constexpr double kMissPercent = -10, kWrongPercent = -3;
  static constexpr double kHintBelowPercent = 30;
  static constexpr double kMinScore = 0.00001;
  static constexpr double kVeilHideMs = 100, kDefeatDelayMs = 1000;
  static constexpr double kPlaybackStartMs = 400, kBeatMs = 400;
  // Longer notes in the song file are refused: a song stays a song.
  static constexpr double kMaxNoteBeats = 16;

  Pianola();
  ~Pianola() override;

  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override;
  bool customStartGame() override;
  // The song start.
  void nextIteration() override;
  bool onTouchPlayButton(engine::Event& event) override;
  void destroy() override;

  void onEnterFrame();
  // A tap on key `number` (from 1); ignored while finished.
  void tapKey(int number);
  // The index of the note judged now, -1 when none.
  int currentNote() const;
  // Moves pScore by the percentage and the bar after it.
  void changeScore(double percent);

  std::vector<pianola::Key> pKeys;
  std::vector<pianola::Note> pNotes;
  std::map<std::string, std::vector<pianola::SongNote>> pSongs;
  std::vector<std::string> pSongOrder;
  size_t pSongCursor = 0;
  double pScore = kMinScore;
  double pTempo = 0;
  bool pAutoplay = true;
  size_t pStepCursor = 0;  // step mode: the note to play next
  bool pSongStarted = false;
  std::unique_ptr<ProgressBar> pBar;
  engine::Ref<engine::Image> pFrontLayer;

 private:
  void readSongs();
  void buildKeys(const XmlElement& element);
  void buildBar(const XmlElement& element);
  void clearNotes();
  void scaleNotes();
  void moveNotes();
  void updateHint();
  void raiseLayers();
  void showMessage(pianola::Message kind, const std::string& english, float x, float y);
  void endSong();
  void endAsDefeat();
  void startPlayback();
  void slideToStep();
  void cancelPlayback();
  float noteX(int key) const;

  const XmlElement* pNoteXML = nullptr;  // "partiture"
  double pBlackDistance = 0;
  std::map<pianola::Message, engine::Color> pMessageColors;
  std::string pMessageFont;
  float pMessageSize = 40;
  int pEnterFrameCallback = 0;
  std::vector<engine::TimerHandle> pPlaybackTimers;
  bool pPlayArmed = false;  // one song start per showing of the play button
  bool pPlayPressed = false;
  int pPlayTouch = 0;
  bool pHintShown = false;
};

SceneItemPtr newPianolaGame();

}  // namespace app
