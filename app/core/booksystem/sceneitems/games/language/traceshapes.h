#pragma once
// `traceshapes`: trace shapes with a finger. Each iteration plays one
// sequence of shapes, traced one after another, with an optional reference
// picture, a strip of result pictures and hidden items that appear when a
// shape is done. A wrong trace only returns to the last point reached: the
// game cannot be lost.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/booksystem/sceneitems/games/gameabstract.h"
#include "core/booksystem/sceneitems/games/language/traceshapes/traceableshape.h"
#include "core/booksystem/scenelayer.h"
#include "core/libs/spineobject.h"
#include "engine/display.h"

namespace app {

class TraceShapes : public GameAbstract {
 public:
  static constexpr const char* kModule = "language.traceshapes";
  static constexpr double kNextShapeMs = 2000, kSequenceDoneMs = 200, kHintMs = 500;

  TraceShapes();
  ~TraceShapes() override;

  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override;
  void nextIteration() override;
  void destroy() override;

  void nextShape();
  // Answers an event of the shape made as number `shapeNumber`.
  void shapeCallback(engine::Event& event, int shapeNumber);
  void createResult();

  const XmlElement* pCurrentXMLSequence = nullptr;
  int pShapeIndex = 1;
  std::unique_ptr<TraceableShape> pCurrentShape;
  std::vector<engine::Ref<engine::Image>> pResultShapes;
  std::unique_ptr<SceneItem> pReference;
  std::unique_ptr<SceneLayer> pHiddenLayer;
  engine::Ref<SpineObject> pButterfly1, pButterfly2;
  bool pEditingMode = false;

 private:
  std::vector<const XmlElement*> shapes() const;
  const XmlElement* currentShapeElement() const;
  void shapeCompleted();
  void showHiddenItems(const XmlElement& shape);
  void clearHiddenItems();
  void clearSequence();

  std::string shapesPath_;
  const XmlElement* referencePoints_ = nullptr;
  // Counts the shapes made, so that a shape's late events are told apart.
  int shapeNumber_ = 0;
  bool shapeDone_ = false;
};

SceneItemPtr newTraceShapesGame();

}  // namespace app
