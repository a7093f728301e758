/*
 * Runs one book scene from its element to its teardown. create builds the actions manager, pages
 * and layers and fires the opening events, show starts the frame and tilt listeners, and hide or
 * destroy takes everything down. Accelerometer samples only store offsets in the tilt state; the
 * frame listener hands them to the layers and asks for a redraw when they change. An empty tilt
 * state means the scene is not built or already torn down, and show, onAccelerometer and moveScene
 * then return at once.
 */
#include "core/booksystem/scenes/bookscene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/booksystem/actionsmanager.h"
#include "core/booksystem/bookmanager.h"
#include "core/booksystem/pagesmanager.h"
#include "core/config.h"
#include "core/globals.h"
#include "core/libs/xmlparser.h"
#include "core/soundmanager.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace app {

namespace {

constexpr const char* kTag = "[Book Scene]";

bool readsAsOne(const XmlElement& element, std::string_view attribute) {
  auto v = element.number(attribute);
  return v && *v == 1;
}

// std::clamp needs its lower bound first, so the bounds are sorted for a negative reach: -20 still
// gives the range -20 to 20.
float clampTo(float v, float reach) {
  const float lo = std::min(-reach, reach), hi = std::max(-reach, reach);
  return std::clamp(v, lo, hi);
}

}  // namespace

BookScene::BookScene() = default;

BookScene::~BookScene() {
  // teardown only sets the actions manager aside. It was given a pointer to this scene, so the
  // reset after it frees the manager while the scene's members still exist.
  teardown();
  retiredActions_.reset();
}

void BookScene::create(engine::SceneEvent& e) {
  if (const auto* xml = e.params.find<std::shared_ptr<const XmlElement>>(kSceneXmlParam)) pSceneXML = *xml;
  if (!pSceneXML) {
    engine::log(std::string(kTag) + " - Error: No scene element given");
    // pTiltState stays empty here, so a later show adds no listeners.
    return;
  }
  const XmlElement& scene = *pSceneXML;

  auto group = engine::makeGroup();
  group->name = "bookscene";
  pDisplayGroup = group;
  view()->insert(std::move(group));
  pId = scene.attrOr("id", "");

  pActionsManager = std::make_unique<ActionsManager>(this);
  pActionsManager->addItem(this);

  buildScene(scene);
  if (const XmlElement* sequences = scene.child("sequences")) pActionsManager->addSequences(sequences);
  pTiltState->xOffset = 0;
  pTiltState->yOffset = 0;
  // Comes after the layers, pages and sequences are in place, because the opening events that
  // follow may trigger actions that use them.
  pActionsManager->enableActions();
  dispatchOpeningEvents();
}

void BookScene::buildScene(const XmlElement& scene) {
  if (auto actions = scene.attr("actions")) pActionsManager->addActions(this, *actions);

  pPagesManager = std::make_unique<PagesManager>();
  if (const XmlElement* pages = scene.child("pages"); pages && pages->child("page")) {
    pPagesManager->build(*pages, pActionsManager.get(), this);
  } else {
    engine::log(std::string(kTag) + " - Error: Scene has no pages: " + pId);
  }

  if (const XmlElement* preloading = scene.child("preloading")) preloadSounds(*preloading);

  // Without a book manager, paths get no folder prefix and resolve in the resource directory.
  BookManager* book = bookManager();
  const std::string resourcesPath = book ? book->pResourcesPath : std::string();
  const engine::Dir baseDir = book ? book->pBasePath : engine::Dir::Resource;
  const bool textOn = gConfig && gConfig->getTextOn();
  engine::Group* sceneGroup = pDisplayGroup.get();
  const XmlElement* layers = scene.child("layers");
  if (!layers || !layers->child("layer")) engine::log(std::string(kTag) + " - Error: Scene has no layers: " + pId);
  for (const XmlElement* element : layers ? layers->children("layer") : std::vector<const XmlElement*>{}) {
    auto layer = std::make_unique<SceneLayer>(this);
    if (engine::Group* layerGroup = layer->build(*element, pId, pActionsManager.get(), resourcesPath, baseDir)) {
      sceneGroup->insert(layerGroup->shared_from_this());
      // A text layer is built in full even when text is off and is merely hidden, so its items and
      // actions exist either way.
      if (readsAsOne(*element, "istext")) layerGroup->isVisible = textOn;
    }
    pLayers.push_back(std::move(layer));
  }

  TiltState tilt;
  tilt.enabled = scene.numberOr("accelerometer", 0);
  tilt.padding = static_cast<float>(scene.numberOr("padding", 0));
  pTiltState = tilt;
  // Shifts the group by half the padding to the left and a quarter of it up: padding 40 gives x =
  // -20 and y = -10.
  sceneGroup->x = -tilt.padding / 2;
  sceneGroup->y = -(tilt.padding / 2) * 0.5f;
}

void BookScene::preloadSounds(const XmlElement& preloading) {
  if (!gSoundManager) return;
  BookManager* book = bookManager();
  const std::string folder = book ? book->pResourcesPath : std::string();
  const std::string language = gConfig ? gConfig->getLanguage() : std::string();
  for (const XmlElement* sound : preloading.children("sound")) {
    const std::string file(sound->text());
    const std::string path = readsAsOne(*sound, "iscommonresource") ? "resource/common/" + file : folder + file;
    gSoundManager->preload(sound->attrOr("id", ""), path, engine::Dir::Resource);
  }
  // Speech paths include the current language: "a.mp3" in "en" becomes "speech/en/a.mp3" under the
  // book's folder, or "resource/speech/en/a.mp3" when common.
  for (const XmlElement* speech : preloading.children("speech")) {
    const std::string file = "speech/" + language + "/" + std::string(speech->text());
    const std::string path = readsAsOne(*speech, "iscommonresource") ? "resource/" + file : folder + file;
    gSoundManager->preload(speech->attrOr("id", ""), path, engine::Dir::Resource);
  }
}

void BookScene::dispatchOpeningEvents() {
  if (engine::Group* group = pDisplayGroup.get()) {
    engine::Event event;
    event.name = "enterScene";
    event.target = group->ref();
    group->dispatchEvent(event);
  }
  // Checked again because an action run by enterScene may have left the scene and torn it down.
  if (pPagesManager) pPagesManager->dispatchEnterEvent(pPagesManager->pCurrentPage);
  // The size is read again on each round: an onLoad action that leaves the scene empties pLayers
  // during the loop, which would break an iterator.
  for (size_t i = 0; i < pLayers.size(); ++i) pLayers[i]->dispatchOnLoadEvent();
}

void BookScene::show(engine::SceneEvent& e) {
  if (!pTiltState) return;
  auto& runtime = engine::rt();
  if (e.phase == "will") {
    runtime.scenes().removeHidden();
    // The listener id doubles as a flag, so a repeated show does not register a second listener.
    if (pTiltState->enabled == 1 && !tiltListener_) {
      tiltListener_ = runtime.addEventListener("accelerometer", [this](engine::Event& event) {
        onAccelerometer(event.fields.num("xGravity"), event.fields.num("yGravity"));
        return false;
      });
    }
  } else if (e.phase == "did" && !frameListener_) {
    frameListener_ = runtime.addEventListener("enterFrame", [this](engine::Event&) {
      // A zero delta leaves the base position of the layers alone and only reapplies the tilt
      // offsets.
      moveScene(0);
      return false;
    });
  }
}

void BookScene::hide(engine::SceneEvent& e) {
  if (e.phase == "will") teardown();
}

void BookScene::destroy(engine::SceneEvent&) { teardown(); }

TiltOffsets BookScene::tiltOffsets(float padding, double xGravity, double yGravity) {
  // The axes are crossed: yGravity drives x and xGravity drives y. With padding 40, h is 20 and k
  // is 10; a yGravity of 0.25 gives xOffset 10, and from 0.5 on it is held at 20. Adding k makes
  // yOffset run from 0 to 20, with 10 at an xGravity of 0.
  const float h = padding / 2;
  const float k = h * 0.5f;
  TiltOffsets offsets;
  offsets.xOffset = clampTo(static_cast<float>(2 * yGravity * h), h);
  offsets.yOffset = clampTo(static_cast<float>(2 * xGravity * k), k) + k;
  return offsets;
}

void BookScene::onAccelerometer(double xGravity, double yGravity) {
  if (!pTiltState) return;
  const TiltOffsets offsets = tiltOffsets(pTiltState->padding, xGravity, yGravity);
  pTiltState->xOffset = offsets.xOffset;
  pTiltState->yOffset = offsets.yOffset;
}

void BookScene::moveScene(float delta) {
  if (!pTiltState) return;
  for (const auto& layer : pLayers) layer->move(delta, 0, *pTiltState);
  if (delta != 0 || pTiltState->xOffset != applied_.xOffset || pTiltState->yOffset != applied_.yOffset) {
    applied_ = *pTiltState;
    engine::rt().markDirty();
  }
}

void BookScene::stopListening() {
  // Without a runtime there is nothing to unregister from.
  if (!engine::hasRuntime()) return;
  auto& runtime = engine::rt();
  if (frameListener_) runtime.removeEventListener(frameListener_);
  if (tiltListener_) runtime.removeEventListener(tiltListener_);
  frameListener_ = tiltListener_ = 0;
}

void BookScene::teardown() {
  // Listeners stop first, so no frame or tilt sample reaches layers that are being taken down, and
  // actions are disabled before their items go. Each step checks or empties its own pointer, so
  // hide, destroy and the destructor can all come through here.
  stopListening();
  if (pActionsManager) pActionsManager->disableActions();
  while (!pLayers.empty()) {
    pLayers.back()->destroy();
    pLayers.pop_back();
  }
  if (pActionsManager) {
    pActionsManager->destroy();
    retiredActions_ = std::move(pActionsManager);
  }
  if (pPagesManager) {
    pPagesManager->destroy();
    pPagesManager.reset();
  }
  pTiltState.reset();
  if (engine::Group* group = pDisplayGroup.get()) group->removeSelf();
  pDisplayGroup.reset();
}

}  // namespace app
