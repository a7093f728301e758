#pragma once
// `quiz`: the cards of an iteration lie on one pile; the child drags each
// into a slot of its group and presses the check button, which sends the
// wrongly sorted cards back and passes when every slot holds a card of its
// own group.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/booksystem/sceneitems/games/gameabstract.h"
#include "core/libs/dragfollow.h"
#include "engine/display.h"

namespace app {

namespace quiz {

struct Card;

struct Slot {
  float x = 0, y = 0;
  int pGroupId = 0;  // from 1
  Card* pCard = nullptr;
};

struct Card {
  engine::Ref<engine::Image> image;
  float originalX = 0, originalY = 0;
  int pGroupId = 0;
  Slot* pPosition = nullptr;
  DragFollow drag;
};

struct Group {
  std::vector<Slot> positions;
  engine::Ref<engine::Image> example;
  std::vector<std::unique_ptr<Card>> cards;
};

// The slot whose centre is nearest the point over all groups, the earlier
// on equal distances; nullptr when there is none.
Slot* nearestSlot(std::vector<Group>& groups, engine::Point p, float* distance = nullptr);

}  // namespace quiz

class Quiz : public GameAbstract {
 public:
  static constexpr const char* kModule = "sortandclassify.quiz";
  static constexpr float kSnapDistance = 300;
  static constexpr double kSnapMs = 100, kBackMs = 400, kReopenMs = 500;

  Quiz();
  ~Quiz() override;

  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override;
  void nextIteration() override;
  void checkResult() override;
  void destroy() override;

  // The judgement of a released card whose centre lies at `centre`.
  void dropCard(quiz::Card& card, engine::Point centre);

  std::vector<quiz::Group> pGroups;
  float pOriginalX = 0, pOriginalY = 0;

 private:
  void clearIteration();
  void buildGroup(const XmlElement& element, int number, std::vector<quiz::Card*>& made);
  void sendBack(quiz::Card& card);
};

SceneItemPtr newQuizGame();

}  // namespace app
