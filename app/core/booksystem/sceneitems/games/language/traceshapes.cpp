/*
 * Leads the child through a sequence of shapes to trace. nextIteration takes the sequence from
 * pCurrentPuzzle and calls nextShape, which builds a TraceableShape whose events come back through
 * shapeCallback. A finished shape goes to shapeCompleted, which schedules either the next shape or
 * goodAnswer. pShapeIndex counts from 1 and serves the lookup, the result strip and the end test,
 * so it moves on only after all three have read it.
 */
#include "core/booksystem/sceneitems/games/language/traceshapes.h"

#include "core/booksystem/sceneitems/imageitem.h"
#include "core/globals.h"
#include "core/libs/instructions/drag.h"
#include "core/libs/xmlparser.h"
#include "core/soundmanager.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace app {

namespace {

constexpr const char* kTag = "[TraceShapes]";
constexpr float kDesignWidth = 1332, kDesignHeight = 960;

}  // namespace

TraceShapes::TraceShapes() { pGameModule = kModule; }

TraceShapes::~TraceShapes() = default;

std::shared_ptr<engine::Group> TraceShapes::build(const std::string& id, const XmlElement& element,
                                                  const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                                  SceneItem* parent) {
  auto group = beforeBuild(id, element, resourcePath, baseDir, parent);
  shapesPath_ = std::string(element.attrOr("shapespath", ""));
  // A pointer into the element tree, handed to each shape made later; the tree must outlive them.
  referencePoints_ = element.child("referencepoints");
  if (!referencePoints_) engine::log(std::string(kTag) + " - Error: no referencepoints element (item " + id + ")");
  engine::Group* gameGroup = pGameGroup.get();
  if (!gameGroup) return group;
  auto butterfly = [&](const char* file, float x, float y) {
    SpineOptions o;
    o.skeletonFile = pResourcePath + "trace/" + file;
    o.imagesPath = pResourcePath + "trace/";
    o.x = x;
    o.y = y;
    o.parent = gameGroup;
    engine::Ref<SpineObject> made = newSpineObject(o);
    if (auto* b = made.get()) {
      // Mirrors the skeleton vertically, as Spine's own y axis points up.
      b->yScale = -1;
      // Asking for the duration first leaves a skeleton without an `idle` animation standing
      // still.
      if (b->getAnimationDuration("idle")) b->setAnimation(0, "idle", true);
    }
    return made;
  };
  pButterfly1 = butterfly("butterfly1.json", 1150, 480);
  pButterfly2 = butterfly("butterfly2.json", 1070, 270);
  return group;
}

std::vector<const XmlElement*> TraceShapes::shapes() const {
  return pCurrentXMLSequence ? pCurrentXMLSequence->children("shape") : std::vector<const XmlElement*>{};
}

const XmlElement* TraceShapes::currentShapeElement() const {
  const auto all = shapes();
  // A sole shape is found whatever pShapeIndex says. Otherwise the index must lie in range: with 3
  // shapes, 1 gives the first and 4 gives null.
  if (all.size() == 1) return all.front();
  if (pShapeIndex < 1 || pShapeIndex > static_cast<int>(all.size())) return nullptr;
  return all[static_cast<size_t>(pShapeIndex - 1)];
}

void TraceShapes::clearSequence() {
  // The results sit in the display group, outside the shape that earned them, so they outlast it
  // and are removed one by one here.
  for (auto& result : pResultShapes)
    if (auto* r = result.get()) r->removeSelf();
  pResultShapes.clear();
  if (pReference) pReference->destroy();
  pReference.reset();
}

void TraceShapes::clearHiddenItems() {
  if (!pHiddenLayer) return;
  // showHiddenItems moved this group into the game group, so it is taken out of there explicitly.
  if (auto* g = pHiddenLayer->pDisplayGroup.get()) g->removeSelf();
  pHiddenLayer->destroy();
  pHiddenLayer.reset();
}

void TraceShapes::nextIteration() {
  beforeNextIteration();
  engine::Group* gameGroup = pGameGroup.get();
  if (!gameGroup || isDestroyed()) return;
  clearSequence();
  // Reset before nextShape, which looks up its shape by this index.
  pShapeIndex = 1;
  pCurrentXMLSequence = pCurrentPuzzle;
  if (!pCurrentXMLSequence) {
    engine::log(std::string(kTag) + " - Error: no sequence for level " + std::to_string(pLevel.value_or(1)));
    return;
  }
  if (const XmlElement* reference = pCurrentXMLSequence->child("reference")) {
    auto item = std::make_unique<ImageItem>();
    if (auto g = item->build("reference", *reference, pResourcePath, pBasePath, nullptr)) {
      g->x = static_cast<float>(reference->numberOr("left", 0));
      g->y = static_cast<float>(reference->numberOr("top", 0));
      gameGroup->insert(g);
    }
    // Kept even when its build gave no group, so that clearSequence or destroy still ends it.
    pReference = std::move(item);
  }
  nextShape();
}

void TraceShapes::nextShape() {
  // The finished shape and its hidden items last until here, which is what keeps the items on view
  // during the pause between shapes.
  if (pCurrentShape) pCurrentShape->destroy();
  pCurrentShape.reset();
  clearHiddenItems();
  engine::Group* gameGroup = pGameGroup.get();
  const XmlElement* shape = currentShapeElement();
  if (!gameGroup || !shape) {
    if (!shape) engine::log(std::string(kTag) + " - Error: the sequence has no shape " + std::to_string(pShapeIndex));
    return;
  }
  // The listener remembers this number. When shape 4 has been made, a late event of shape 3
  // arrives with 3 and shapeCallback drops it.
  const int number = ++shapeNumber_;
  shapeDone_ = false;
  pCurrentShape = std::make_unique<TraceableShape>(*shape, shapesPath_, referencePoints_, pResourcePath, pBasePath,
                                                   pEditingMode);
  engine::Group* g = pCurrentShape->pDisplayGroup.get();
  const engine::Lifetime life = gameLifetime();
  // Attached before init and startTracing, so that an event either of them sends is heard.
  g->addEventListener(TraceableShape::kEvent, [this, life, number](engine::Event& e) {
    if (life.alive()) shapeCallback(e, number);
    return false;
  });
  const float left = static_cast<float>(shape->numberOr("left", 0)), top = static_cast<float>(shape->numberOr("top", 0));
  g->x = left;
  g->y = top;
  gameGroup->insert(pCurrentShape->pDisplayGroup);
  pCurrentShape->init();
  pCurrentShape->startTracing();

  // A hint left from the previous shape goes first.
  destroyInstructions();
  // The hint belongs to the first iteration, where each shape of the sequence gets one.
  if (pIteration != 1) return;
  const auto& paths = pCurrentShape->pPaths;
  if (paths.empty() || paths.front().size() < 2) {
    engine::log(std::string(kTag) + " - Error: the first path of the shape " + pCurrentShape->pId +
                " has fewer than two points; no hint");
    return;
  }
  instructions::DragParams drag;
  // Path points are relative to the shape, while the hint lives in the game group: with left 100,
  // a point at x 30 becomes 130. The drag runs from the first point to the second, hence the need
  // for two.
  drag.from = instructions::HintPoint(left + paths[0][0].x, top + paths[0][0].y);
  drag.to = engine::Point{left + paths[0][1].x, top + paths[0][1].y};
  drag.duration = kHintMs;
  drag.parent = gameGroup;
  pInstructions = instructions::newDrag(drag);
  if (pInstructions) pInstructions->startAnimation();
}

void TraceShapes::shapeCallback(engine::Event& event, int shapeNumber) {
  // Only the current shape speaks, and it finishes once.
  if (shapeNumber != shapeNumber_ || shapeDone_ || isDestroyed()) return;
  const std::string type = event.fields.str("type");
  // Starting a path leaves the hint up; it goes once a further point is reached or the path is
  // complete.
  if (type == "startpath") {
    playSound("progressok");
  } else if (type == "activatenextpoint" || type == "pathcompleted") {
    playSound("progressok");
    destroyInstructions();
  } else if (type == "wrong") {
    engine::Event ko;
    ko.name = "gameKO";
    // Taken before the dispatch, because a listener of that event may end the game; after that no
    // member may be touched.
    const engine::Lifetime life = gameLifetime();
    dispatchGameEvent(ko);
    if (!life.alive()) return;
    playSound(kSoundWrong);
    if (gSoundManager) gSoundManager->playFX(kLoseSoundFile);
    if (pAnimatedCharacter) pAnimatedCharacter->startAnimation("wrong");
  } else if (type == "completed") {
    // Set before shapeCompleted, so that a repeated event cannot advance the sequence twice.
    shapeDone_ = true;
    shapeCompleted();
  }
}

void TraceShapes::createResult() {
  const XmlElement* sequence = pCurrentXMLSequence;
  const XmlElement* shape = currentShapeElement();
  engine::Group* group = pDisplayGroup.get();
  // `resultleft` switches the strip on; without it a sequence simply has no results.
  if (!sequence || !shape || !group || !sequence->hasAttr("resultleft")) return;
  const auto left = sequence->number("resultleft"), top = sequence->number("resulttop");
  const auto dx = sequence->number("resultxoffset"), dy = sequence->number("resultyoffset");
  const auto scale = sequence->number("resultscale");
  // Tests whether each attribute is present, so a value of 0 is accepted, for example a
  // `resultyoffset` of 0 for a level row.
  if (!left || !top || !dx || !dy || !scale) {
    engine::log(std::string(kTag) + " - Error: resultleft needs resulttop, resultxoffset, resultyoffset and "
                "resultscale; no results");
    return;
  }
  const std::string id(shape->attrOr("id", ""));
  auto image = engine::newImage(group, engine::rt().files().pathFor(pResourcePath + shapesPath_ + "placeholders/" + id + ".png", pBasePath),
                                static_cast<float>(shape->numberOr("width", 0)),
                                static_cast<float>(shape->numberOr("height", 0)));
  if (auto* r = image.get()) {
    // Zero-based step along the strip: with resultleft 100 and resultxoffset 60, the third shape's
    // picture stands at x 220.
    const int k = pShapeIndex - 1;
    r->x = static_cast<float>(*left + *dx * k);
    r->y = static_cast<float>(*top + *dy * k);
    r->xScale = r->yScale = static_cast<float>(*scale);
    r->name = "result" + std::to_string(pShapeIndex);
  }
  pResultShapes.push_back(image);
}

void TraceShapes::shapeCompleted() {
  const XmlElement* shape = currentShapeElement();
  createResult();
  // Read before the increment: of 3 shapes, the one with index 3 is the last.
  const bool last = pShapeIndex >= static_cast<int>(shapes().size());
  ++pShapeIndex;
  playSound("progressok");
  const XmlElement* hidden = shape ? shape->child("hiddenitems") : nullptr;
  if (last) {
    // Copied into the step, which runs later. Only the last shape's `audio` is spoken.
    const std::string audio = hidden ? std::string(hidden->attrOr("audio", "")) : std::string();
    scheduleStep(kSequenceDoneMs, [this, audio] {
      const engine::Lifetime life = gameLifetime();
      goodAnswer();
      // goodAnswer may end the game, so both checks come before anything more is done.
      if (!life.alive() || isDestroyed()) return;
      if (!audio.empty() && gSoundManager) gSoundManager->directPlayVoiceOff(audio);
    });
  } else {
    // Delayed rather than called here: this code runs inside an event of the current shape, which
    // nextShape destroys.
    scheduleStep(kNextShapeMs, [this] { nextShape(); });
  }
  if (hidden) showHiddenItems(*hidden);
}

void TraceShapes::showHiddenItems(const XmlElement& hidden) {
  engine::Group* gameGroup = pGameGroup.get();
  if (!gameGroup) return;
  pHiddenLayer = std::make_unique<SceneLayer>();
  engine::Group* layer = pHiddenLayer->build(hidden, "shapehiddenitems", nullptr, pResourcePath, pBasePath);
  if (!layer) {
    // A layer that could not be built is dropped at once, leaving clearHiddenItems nothing to do.
    pHiddenLayer.reset();
    return;
  }
  // The layer centres the design area on the screen; the frame already is.
  const engine::ContentArea& content = engine::rt().content();
  // Takes the layer's own centring back out, or it would count twice. On a content area 1600 wide
  // the shift is (1600 - 1332) / 2 = 134.
  layer->x -= (content.width - kDesignWidth) / 2;
  layer->y -= (content.height - kDesignHeight) / 2;
  if (auto g = layer->ref().lock()) gameGroup->insert(g);
  // Only hidden, since its event is still being handled; nextShape or destroy ends it.
  if (pCurrentShape && pCurrentShape->pDisplayGroup) pCurrentShape->pDisplayGroup->isVisible = false;
}

void TraceShapes::destroy() {
  if (auto* b = pButterfly1.get()) b->removeSelf();
  pButterfly1.reset();
  if (auto* b = pButterfly2.get()) b->removeSelf();
  pButterfly2.reset();
  if (pCurrentShape) pCurrentShape->destroy();
  pCurrentShape.reset();
  clearHiddenItems();
  // Without a runtime the reference is dropped with no call to its destroy.
  if (pReference && engine::hasRuntime()) pReference->destroy();
  pReference.reset();
  afterDestroy();
}

SceneItemPtr newTraceShapesGame() { return std::make_unique<TraceShapes>(); }

}  // namespace app
