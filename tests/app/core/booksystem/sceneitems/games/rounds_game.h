#pragma once
// A small game on the game base for tests: each iteration waits for the test
// to answer right or wrong (a wrong answer lets the child try the same
// iteration again); it writes down its iterations (with the `id` of
// the puzzle played), its checks and the game events it sends, in order.
#include <memory>
#include <string>
#include <vector>

#include "core/booksystem/sceneitems/games/gameabstract.h"
#include "core/booksystem/sceneitems/itemregistry.h"
#include "core/libs/xmlparser.h"

namespace app::testing {

inline constexpr const char* kRoundsModule = "test.rounds";

inline std::vector<std::string>& roundsJournal() {
  static std::vector<std::string> journal;
  return journal;
}

// "startgame level=1 sceneName=s1 module=test.rounds book=nuba",
// "gameIterationOK 2/3", "gameCompleted win" (or "defeat", "level=3"),
// "gameKO".
inline std::string describe(const engine::Event& e) {
  const engine::Record& f = e.fields;
  if (e.name == "startgame")
    return e.name + " level=" + std::to_string(static_cast<int>(f.num("level"))) + " sceneName=" +
           f.str("sceneName") + " module=" + f.str("module") + " book=" + f.str("book");
  if (e.name == "gameIterationOK")
    return e.name + " " + std::to_string(static_cast<int>(f.num("iteration"))) + "/" +
           std::to_string(static_cast<int>(f.num("maxiterations")));
  if (e.name == "gameCompleted") {
    const auto* params = f.find<GameCompletedParams>(kGameCompletedParamsField);
    if (!params) return e.name + " without params";
    if (!*params) return e.name + " win";
    if ((*params)->defeat) return e.name + " defeat";
    return e.name + " level=" + ((*params)->level ? std::to_string(*(*params)->level) : std::string("none"));
  }
  return e.name;
}

class RoundsGame : public GameAbstract {
 public:
  RoundsGame() { pGameModule = kRoundsModule; }

  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override {
    auto group = beforeBuild(id, element, resourcePath, baseDir, parent);
    for (const char* name : {"startgame", "gameIterationOK", "gameCompleted", "gameKO"})
      group->addEventListener(name, [](engine::Event& e) {
        roundsJournal().push_back(describe(e));
        return false;  // the scene's actions come next
      });
    return group;
  }
  void nextIteration() override {
    beforeNextIteration();
    pGameFinished = false;
    roundsJournal().push_back("iteration:" + std::to_string(pIteration) + ":" +
                              (pCurrentPuzzle ? pCurrentPuzzle->attrOr("id", "?") : "none"));
  }
  bool customStartGame() override {
    if (!pCustomStart) return false;
    roundsJournal().push_back("custom");
    return true;
  }
  void checkResult() override {
    roundsJournal().push_back("check");
    answer(pNextRight);
  }
  // Ignored, as a game ignores the child, while the game is finished.
  void answer(bool right) {
    if (pGameFinished) return;
    if (right)
      goodAnswer();
    else
      badAnswer([this] {
        // The same iteration again.
        pGameFinished = false;
        roundsJournal().push_back("retry:" + std::to_string(pIteration));
      });
  }
  // A defeat of its own: the game ends without further iterations.
  void giveUp() {
    pGameFinished = true;
    engine::Event done;
    done.name = "gameCompleted";
    done.fields.set(kGameCompletedParamsField, GameCompletedParams(CompletionData{true, std::nullopt}));
    dispatchGameEvent(done);
  }

  bool pCustomStart = false;
  bool pNextRight = true;
};

inline void registerRoundsGame() {
  registerGameModule(kRoundsModule, [] { return std::make_unique<RoundsGame>(); });
}

}  // namespace app::testing
