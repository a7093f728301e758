/*
 * Sends animals along tweened paths through the game's layers and lets the child photograph them
 * with a tap, looking for the one shown in the icon. A round starts in nextIteration, which picks
 * the target and calls spawn; spawn rearms its own timer, asks motionFor for a path and hands the
 * animal to moveAnimal. A tap leads to takePhoto, which halts spawning through pGameFinished, and
 * then to judgePhoto, which either resumes the same round or reports a good answer. pMoving owns
 * the animals under way, while pOnScreen holds the skeleton names that may not be spawned again
 * yet.
 */
#include "core/booksystem/sceneitems/games/nature/photosafari.h"

#include <algorithm>
#include <cmath>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/libs/instructions/tap.h"
#include "core/libs/navigationbuttons/backbutton.h"
#include "core/libs/random.h"
#include "core/libs/tablehelper.h"
#include "core/libs/xmlparser.h"
#include "core/soundmanager.h"
#include "engine/capture.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app {

namespace photosafari {

// The lookup goes by the layer's id attribute, not its position in the scene. An unknown id gives
// an empty list, which motionFor turns into a path of zero time, so that spawn drops the crab.
std::vector<CrabSpot> crabSpots(const std::string& layerId) {
  if (layerId == "layer5") return {{{215, 710}, {455, 700}}, {{1078, 817}, {1008, 770}}};
  if (layerId == "layer4") return {{{639, 539}, {530, 529}}, {{1022, 466}, {1035, 420}}, {{835, 442}, {826, 400}}};
  if (layerId == "layer3") return {{{528, 521}, {308, 399}}, {{430, 431}, {474, 429}}, {{566, 499}, {568, 485}}};
  return {};
}

// The roll runs from 1 to 100 and must be below p, so p = 30 wins on 29 rolls. A miss raises p by
// kStep up to kMost, which makes a long wait for the target ever less likely. A win leaves p as it
// is; nextIteration puts it back to kStart.
bool TargetChance::draw(int roll) {
  if (roll < p) return true;
  p = std::min(p + kStep, kMost);
  return false;
}

}  // namespace photosafari

namespace {

constexpr const char* kTag = "[Photo safari]";
constexpr float kFrameW = 1332, kFrameH = 960;

// The result is not started yet: callers add scale, delay and callbacks first.
engine::Tween tweenTo(float x, float y, double ms, engine::EasingFn easing = nullptr) {
  engine::Tween t;
  t.set("x", x).set("y", y);
  t.time = ms;
  t.easing = easing;
  return t;
}

}  // namespace

using photosafari::Motion;

PhotoSafari::PhotoSafari() { pGameModule = kModule; }

PhotoSafari::~PhotoSafari() = default;

// Returns null when the scene has too few layers, before anything is added to pLayers. Otherwise
// it fills the layers, fixes the order of the targets and makes the tap hint that followWithHint
// later moves about.
std::shared_ptr<engine::Group> PhotoSafari::build(const std::string& id, const XmlElement& element,
                                                  const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                                  SceneItem* parent) {
  auto group = beforeBuild(id, element, resourcePath, baseDir, parent);
  const XmlElement* layers = element.child("gamelayers");
  const std::vector<const XmlElement*> layerElements =
      layers ? layers->children("gamelayer") : std::vector<const XmlElement*>{};
  // The animals go into layers 3 to 7.
  if (layerElements.size() < kLayersNeeded) {
    // The scene drops the item; its teardown still runs with the layer's.
    engine::log("This game must be multilayer.");
    return nullptr;
  }
  // Only logged: the build goes on without the button.
  if (!hasPlayButton())
    engine::log(std::string(kTag) + " - Error: the game starts only from its play button, and item " + id +
                " has none");
  engine::Group* gameGroup = pGameGroup.get();
  for (const XmlElement* e : layerElements) {
    Layer layer;
    // The factor does not scale the layer's group; motionFor uses it for the size and speed of the
    // animals placed there.
    layer.factor = static_cast<float>(e->numberOr("scale", 1));
    layer.id = e->attrOr("id", "");
    layer.group = engine::newGroup(gameGroup);
    if (auto frame = engine::newRect(layer.group.get(), kFrameW / 2, kFrameH / 2, kFrameW, kFrameH))
      frame->isVisible = false;
    if (const XmlElement* bg = e->child("background")) {
      layer.picture = engine::newImage(layer.group.get(), resourceFile(elementText(*bg)),
                                       static_cast<float>(bg->numberOr("width", 0)),
                                       static_cast<float>(bg->numberOr("height", 0)));
      if (auto* p = layer.picture.get()) {
        p->x = static_cast<float>(bg->numberOr("left", kFrameW / 2));
        p->y = static_cast<float>(bg->numberOr("top", kFrameH / 2));
      }
    }
    // Layer numbers are positions in this list plus one, so the document order of the gamelayer
    // elements decides which layer an animal swims in.
    pLayers.push_back(std::move(layer));
  }
  pAnimals = unsortTable(std::vector<std::string>(photosafari::kAnimalIds.begin(), photosafari::kAnimalIds.end()));
  // Zero means before the first animal: nextIteration steps the cursor to 1 before using it.
  pCursor = 0;
  photosafari::assetsdata::load(pResourcePath + kDataFile, pBasePath);
  instructions::TapParams tap;
  tap.x = 100;
  tap.y = 100;
  tap.parent = gameGroup;
  pInstructions = instructions::newTap(tap);
  pFree = true;
  return group;
}

// Layers count from 1; a number outside the list gives null, which callers must check before
// inserting.
engine::Group* PhotoSafari::layerGroup(int layer) const {
  if (layer < 1 || layer > static_cast<int>(pLayers.size())) return nullptr;
  return pLayers[static_cast<size_t>(layer - 1)].group.get();
}

// Clears the photos of the previous play. The cursor is left alone, so a replay goes on with the
// next animal rather than the first.
bool PhotoSafari::customStartGame() {
  for (auto& photo : pPhotos)
    if (auto* p = photo.get()) p->removeSelf();
  pPhotos.clear();
  // Animals still moving go on to the end of their paths.
  pOnScreen.clear();
  return true;
}

// Starts a single shot, not a repeating timer: spawn calls this again with a fresh random delay.
// Cancelling first keeps at most one shot pending. The minimum must not exceed the maximum, which
// nextIteration ensures.
void PhotoSafari::startSpawnTimer() {
  engine::Timers& timers = engine::rt().timers();
  timers.cancel(pSpawnTimer);
  pSpawnTimer = timers.performWithDelay(
      randomInt(pMinCreationTime, pMaxCreationTime), [this](const engine::TimerEvent&) { spawn(); }, 1,
      gameLifetime());
}

void PhotoSafari::stopSpawnTimer() {
  // The teardown also comes through here, possibly when the runtime is already gone.
  if (engine::hasRuntime()) engine::rt().timers().cancel(pSpawnTimer);
  pSpawnTimer = {};
}

void PhotoSafari::nextIteration() {
  beforeNextIteration();
  engine::Group* gameGroup = pGameGroup.get();
  if (!gameGroup || isDestroyed()) return;
  // Steps through 1 to kAnimalCount and wraps: 0 gives 1, and kAnimalCount gives 1 again. Targets
  // thus do not repeat until the list has been gone through.
  pCursor = pCursor % photosafari::kAnimalCount + 1;
  pGameFinished = false;
  if (pCurrentPuzzle) {
    // A missing minimum keeps the one from the round before; a missing maximum takes the minimum
    // just read, which makes the interval fixed.
    pMinCreationTime = static_cast<int>(pCurrentPuzzle->numberOr("mincreationtime", pMinCreationTime));
    pMaxCreationTime = static_cast<int>(pCurrentPuzzle->numberOr("maxcreationtime", pMinCreationTime));
  } else {
    engine::log(std::string(kTag) + " - Error: no puzzle with the spawn times for the level");
  }
  // A spawn every frame would flood the sea.
  pMinCreationTime = std::max(pMinCreationTime, 100);
  // Must follow the raise of the minimum: times of 50 and 80 first become 100 and 80, then 100 and
  // 100.
  pMaxCreationTime = std::max(pMaxCreationTime, pMinCreationTime);
  stopSpawnTimer();
  if (auto* icon = pIcon.get()) icon->removeSelf();
  if (auto* strip = pStripBg.get()) strip->removeSelf();

  photosafari::assetsdata::GetItemOptions options;
  options.hasImage = true;
  auto record = photosafari::assetsdata::getItem(pAnimals[static_cast<size_t>(pCursor - 1)], options);
  // A missing record must not stop the game: the next animal that has one
  // is the target.
  for (int tries = 1; !record && tries < photosafari::kAnimalCount; ++tries) {
    // With the lookup before the loop, each animal is tried at most once. The cursor moves along
    // with the search, so it still names the target that takePhoto compares with.
    engine::log("Animal not found in diccionary: " + pAnimals[static_cast<size_t>(pCursor - 1)]);
    pCursor = pCursor % photosafari::kAnimalCount + 1;
    record = photosafari::assetsdata::getItem(pAnimals[static_cast<size_t>(pCursor - 1)], options);
  }
  if (!record) {
    engine::log(std::string(kTag) + " - Error: Animal not found in diccionary: no animal has a record");
    // The timer is already stopped and spawn is not reached, so no new animals appear in this
    // round.
    return;
  }

  const float distance = kRightDistance + gWideScreenCorrection;
  pIcon = engine::newGroup(gameGroup);
  engine::Group* icon = pIcon.get();
  engine::newImage(icon, resourceFile("safari/animalbg.png"), 145, 157);
  engine::newImage(icon, resourceFile("safari/animalicons/" + record->image.front()), 151, 158);
  fromDeviceRight(*icon, distance);
  icon->y = kIconY;
  pIconCursor = pCursor;
  pStripBg = engine::newImage(gameGroup, resourceFile("safari/photosbg.png"), 181, 413);
  if (auto* strip = pStripBg.get()) {
    fromDeviceRight(*strip, distance);
    strip->y = kStripY;
  }

  pChance.p = photosafari::TargetChance::kStart;
  // The first animal comes at once, and this call also starts the timer chain. It needs
  // pGameFinished cleared and the time limits set above.
  spawn();
  // The icon and strip were just created on top of the group, so the kept photos are raised over
  // them again.
  for (auto& photo : pPhotos)
    if (auto* p = photo.get()) p->toFront();
}

// Works out start, end, scale and timing of one trip. The layer passed in is only a proposal that
// several animals replace, so callers must read m.layer afterwards. w and h are the animal's size
// at scale s; a time of zero or less means no trip.
Motion PhotoSafari::motionFor(const std::string& id, float s, float w, float h, int layer) {
  Motion m;
  m.layer = layer;
  auto factorOf = [this](int l) {
    return l >= 1 && l <= static_cast<int>(pLayers.size()) ? pLayers[static_cast<size_t>(l - 1)].factor : 1.f;
  };
  if (id == "WHALE" || id == "YELLOWFISH") {
    m.layer = 6;
    const float startX = static_cast<float>(randomInt(300, 932));
    // The animal leaves by the nearer side: from x = 700 it goes right, from 600 left. The sign
    // mirrors it to face that way.
    const bool right = startX >= 666;
    const float sign = right ? 1 : -1;
    m.start = {startX, static_cast<float>(randomInt(195, 300))};
    m.end = {right ? kFrameW + w / 1.5f : -w / 1.5f, static_cast<float>(randomInt(195, 700))};
    // It grows from a twentieth of its size as it approaches. With inQuart it has covered only a
    // sixteenth of the way at half time, so it stays small for long and then rushes past.
    m.startScale = sign * 0.05f;
    m.endScale = sign * s;
    m.startAlpha = 0;
    m.time = randomInt(15000, 22000);
    // The fade-in takes 4/15 of the trip: 4000 ms of 15000.
    m.fadeMs = m.time * 4 / 15;
    m.easing = engine::easing::inQuart;
  } else if (id == "SEASTAR" || id == "OCTOPUSS") {
    // The sea star is put in layer 7, while the octopus keeps the caller's layer. This must come
    // before the factor is read for the scale.
    if (id == "SEASTAR") m.layer = 7;
    const float x = static_cast<float>(randomInt(200, 1032));
    m.start = {x, kFrameH + h};
    m.end = {x, -h};
    m.startScale = m.endScale = s * factorOf(m.layer);
    m.time = 28000;
  } else if (id == "CRAB") {
    m.layer = randomInt(3, 5);
    // The index is not checked here; it relies on build having refused a scene with fewer than
    // kLayersNeeded layers.
    const auto spots = photosafari::crabSpots(pLayers[static_cast<size_t>(m.layer - 1)].id);
    if (spots.empty()) {
      engine::log(std::string(kTag) + " - Error: layer " + std::to_string(m.layer) + " has no crab spots");
      m.time = 0;
      return m;
    }
    const photosafari::CrabSpot& spot = spots[static_cast<size_t>(randomInt(0, static_cast<int>(spots.size()) - 1))];
    // Faces the way it comes out: hiding at x = 300 and showing at 200 gives -1, a mirrored crab.
    const float sign = spot.hide.x > spot.show.x ? -1 : 1;
    const float scale = s * factorOf(m.layer);
    m.start = spot.hide;
    m.end = spot.show;
    m.startScale = sign * 0.4f * scale;
    m.endScale = sign * scale;
    // Used twice, for coming out and for going back in.
    m.time = 300;
    m.easing = engine::easing::outQuad;
    m.peeks = true;
    m.stayMs = randomInt(2000, 5000);
  } else {
    m.layer = randomInt(3, 6);
    const float y = static_cast<float>(randomInt(200, 800));
    const float scale = s * factorOf(m.layer);
    const bool leftwards = randomInt(1, 100) > 50;
    const float from = leftwards ? kFrameW + w / 1.5f : -w / 1.5f, to = leftwards ? -w / 1.5f : kFrameW + w / 1.5f;
    const bool abyss = id == "ABYSSFISH";
    // This one sinks 300 on its way across: a y of 200 becomes a path from -50 to 250. The others
    // swim level.
    m.start = {from, abyss ? y - 250 : y};
    m.end = {to, abyss ? y + 50 : y};
    m.startScale = m.endScale = leftwards ? -scale : scale;
    // A larger factor makes for a quicker trip: 10000 ms at 0.8 becomes 12000, at 1.2 it becomes
    // 8000. The factor has to stay below 2, or no time is left and spawn discards the animal.
    m.time = randomInt(10000, 15000) * (2 - factorOf(m.layer));
  }
  return m;
}

// Does nothing while a photo is being judged, and then does not rearm the timer either; whoever
// clears pGameFinished has to call this again.
void PhotoSafari::spawn() {
  if (pGameFinished || isDestroyed()) return;
  // Comes before the exits below, so a turn that yields no animal only skips one interval instead
  // of ending the chain.
  startSpawnTimer();
  int k = randomInt(1, photosafari::kAnimalCount);
  // The target can come up in the plain draw too; this adds its growing extra chance.
  if (pChance.draw(randomInt(1, 100))) k = pCursor;
  if (k < 1 || k > static_cast<int>(pAnimals.size())) return;
  const std::string& id = pAnimals[static_cast<size_t>(k - 1)];
  photosafari::assetsdata::GetItemOptions options;
  options.hasImage = true;
  const auto record = photosafari::assetsdata::getItem(id, options);
  // One skeleton is shown once at a time, so a repeated draw is simply passed over, even for the
  // target.
  if (!record || std::find(pOnScreen.begin(), pOnScreen.end(), record->spineName) != pOnScreen.end()) return;

  const int layer = randomInt(3, 7);
  SpineOptions o;
  o.skeletonFile = resourceFile("safari/animals/" + record->spineName + ".json");
  o.imagesPath = resourceFile("safari/animals/");
  o.parent = layerGroup(layer);
  auto spine = newSpineObject(o);
  if (!spine) return;
  const float s = record->spineScale * record->scaleCorrection;
  auto animal = std::make_shared<Animal>();
  animal->spine = spine;
  animal->k = k;
  animal->id = id;
  animal->skeleton = record->spineName;
  // The skeleton has to be loaded first, since its width and height decide how far outside the
  // frame the path begins or ends.
  animal->motion = motionFor(id, s, spine->width() * std::abs(s), spine->height() * std::abs(s), layer);
  if (animal->motion.time <= 0) {
    // Not yet in pMoving or pOnScreen, so removing the display object is enough.
    spine->removeSelf();
    return;
  }
  // Moves it from the proposed layer to the one motionFor settled on.
  if (engine::Group* target = layerGroup(animal->motion.layer)) target->insert(spine.lock());
  pMoving.push_back(animal);
  moveAnimal(animal);
  if (k == pCursor && hintFree()) followWithHint(animal, record->flies);
  pOnScreen.push_back(record->spineName);
  const engine::Lifetime life = gameLifetime();
  // Callbacks hold the animal weakly, leaving pMoving as the owner: once removeAnimal has dropped
  // it, a late touch or tween end finds nothing.
  std::weak_ptr<Animal> weak = animal;
  spine->addEventListener("touch", [this, life, weak](engine::Event& e) {
    if (e.phase == "began" && life.alive())
      if (auto a = weak.lock()) takePhoto(a);
    return false;
  });
}

void PhotoSafari::moveAnimal(const std::shared_ptr<Animal>& animal) {
  SpineObject* spine = animal->spine.get();
  if (!spine) return;
  const Motion& m = animal->motion;
  spine->x = m.start.x;
  spine->y = m.start.y;
  spine->xScale = m.startScale;
  // Negative whichever way the animal faces, because a Spine skeleton's y axis points up and the
  // screen's points down. Mirroring is left to the x scale.
  spine->yScale = -std::abs(m.startScale);
  spine->alpha = m.startAlpha;
  engine::Transitions& transitions = engine::rt().transitions();
  const engine::Lifetime life = gameLifetime();
  std::weak_ptr<Animal> weak = animal;
  auto remove = [this, life, weak](engine::DisplayObject*) {
    if (auto a = weak.lock(); a && life.alive()) removeAnimal(a);
  };
  engine::Tween path = tweenTo(m.end.x, m.end.y, m.time, m.easing);
  path.set("xScale", m.endScale).set("yScale", -std::abs(m.endScale));
  // A peeking animal is not done at the end of this tween; its way back carries the removal
  // instead.
  if (!m.peeks) path.onComplete = remove;
  transitions.to(animal->spine, path);
  if (m.startAlpha < 1) {
    engine::Tween fade;
    fade.set("alpha", 1);
    fade.time = m.fadeMs;
    transitions.to(animal->spine, fade);
  }
  if (m.peeks) {
    engine::Tween back = tweenTo(m.start.x, m.start.y, m.time, m.easing);
    back.set("xScale", m.startScale).set("yScale", -std::abs(m.startScale));
    // The delay counts from the start of the way out, not from its end. With a stay of 2000 and a
    // move of 300, the crab is fully out from 300 to 2000 ms and gone at 2300.
    back.delay = m.stayMs;
    back.onComplete = remove;
    transitions.to(animal->spine, back);
  }
}

// Shows the tap hint with a target animal. pFree stays false until the hint's trip or timers end.
// Once takePhoto has destroyed the instructions there is no group left, and this returns without
// touching pFree.
void PhotoSafari::followWithHint(const std::shared_ptr<Animal>& animal, bool flies) {
  auto hint = pInstructions ? pInstructions->pDisplayGroup.lock() : nullptr;
  if (!hint) return;
  const Motion& m = animal->motion;
  const engine::Lifetime life = gameLifetime();
  pFree = false;
  if (flies) {
    if (engine::Group* layer = layerGroup(m.layer)) layer->insert(hint);
    hint->x = m.start.x;
    hint->y = m.start.y;
    pInstructions->startAnimation();
    // The hint is not attached to the animal: it runs a twin of its tween in the same layer, so
    // both must share start, end, time and easing to stay together.
    engine::Tween follow = tweenTo(m.end.x, m.end.y, m.time, m.easing);
    follow.onComplete = [this, life](engine::DisplayObject* h) {
      if (!life.alive()) return;
      pFree = true;
      if (h) h->isVisible = false;
    };
    engine::rt().transitions().to(pInstructions->pDisplayGroup, follow);
    return;
  }
  // The crab: over its show point while it peeks.
  if (engine::Group* layer = layerGroup(kLayersNeeded)) layer->insert(hint);
  pInstructions->startAnimation();
  hint->x = m.end.x;
  hint->y = m.end.y - 20;
  // Kept hidden until the timer below shows it, after startAnimation has already run.
  hint->isVisible = false;
  engine::Timers& timers = engine::rt().timers();
  timers.performWithDelay(
      kHintShowMs,
      [this](const engine::TimerEvent&) {
        if (pInstructions && pInstructions->pDisplayGroup) pInstructions->pDisplayGroup->isVisible = true;
      },
      1, life);
  timers.performWithDelay(
      m.stayMs + kHintHideAfterMs,
      [this](const engine::TimerEvent&) {
        // The instructions are checked again because a photo of the target may have destroyed them
        // during the wait.
        if (pInstructions && pInstructions->pDisplayGroup) pInstructions->pDisplayGroup->isVisible = false;
        pFree = true;
      },
      1, life);
}

void PhotoSafari::removeAnimal(const std::shared_ptr<Animal>& animal) {
  std::erase(pMoving, animal);
  // The entry may be absent, as customStartGame empties the list while animals are still moving.
  // Erasing it lets spawn bring this skeleton back.
  if (auto it = std::find(pOnScreen.begin(), pOnScreen.end(), animal->skeleton); it != pOnScreen.end())
    pOnScreen.erase(it);
  if (auto* s = animal->spine.get()) s->removeSelf();
}

// Captures the area around the animal, builds a framed photo from it and moves that to the centre,
// where judgePhoto takes over. The animal itself is not removed and swims on. pGameFinished also
// turns away further taps until the photo is judged.
void PhotoSafari::takePhoto(const std::shared_ptr<Animal>& animal) {
  SpineObject* spine = animal->spine.get();
  engine::Group* gameGroup = pGameGroup.get();
  if (pGameFinished || isDestroyed() || !spine || !gameGroup) return;
  const bool isTarget = animal->k == pCursor;
  if (isTarget) destroyInstructions();  // for as long as the item lives
  stopSpawnTimer();
  if (gSoundManager) gSoundManager->playFX(kCameraSound);

  const engine::Bounds b = spine->contentBounds();
  const float cx = (b.xMin + b.xMax) / 2, cy = (b.yMin + b.yMax) / 2;
  // The area is taken from the longer side so that a thin animal still gets room: bounds of 200 by
  // 100 give r = 100 and a capture of 280 by 240.
  const float r = std::max(b.width(), b.height()) / 2;
  const float w = 2 * r + 80, h = 2 * r + 40;
  std::vector<engine::DisplayObject*> hidden;
  auto hide = [&hidden](engine::DisplayObject* o) {
    // Only what was visible is noted, so the loop after the capture does not reveal something that
    // was hidden before.
    if (o && o->isVisible) {
      o->isVisible = false;
      hidden.push_back(o);
    }
  };
  hide(pIcon.get());
  hide(pStripBg.get());
  for (auto& photo : pPhotos) hide(photo.get());
  if (gBackButton) hide(gBackButton->pDisplayGroup.get());
  auto capture = engine::captureArea({cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2}, gameGroup);
  for (auto* o : hidden) o->isVisible = true;

  auto photoRef = engine::newGroup(gameGroup);
  engine::Group* photo = photoRef.get();
  // The bounds are in screen coordinates, while the photo's position is relative to the game
  // group.
  const engine::Point at = gameGroup->contentToLocal(cx, cy);
  photo->x = at.x;
  photo->y = at.y;
  if (const XmlElement* bg = pItemXML ? pItemXML->child("photobg") : nullptr)
    engine::newImage(photo, resourceFile(elementText(*bg)), static_cast<float>(bg->numberOr("width", 0)),
                     static_cast<float>(bg->numberOr("height", 0)));
  float f = 1;
  if (auto* image = capture.get()) {
    const float iw = std::max(image->width(), 1.f), ih = std::max(image->height(), 1.f);
    // Fits the capture into the photo window without distortion: one wider in proportion than the
    // window is limited by width, others by height. A failed capture leaves f at 1 and the photo
    // goes on without a picture.
    f = iw / ih > kPhotoWidth / kPhotoHeight ? kPhotoWidth / iw : kPhotoHeight / ih;
    photo->insert(capture.lock());
    image->xScale = image->yScale = f;
    image->x = kPhotoX;
    image->y = kPhotoTop + ih * f / 2;
    if (auto flash = engine::newRect(photo, image->x, image->y, iw * f, ih * f)) {
      engine::Tween out;
      out.set("alpha", 0);
      out.time = kFlashMs;
      engine::rt().transitions().to(flash, out);
    }
  }
  // Cancels the picture's own scale, so the photo first appears with the animal at its captured
  // size and then shrinks or grows to scale 1 on its way to the centre.
  photo->xScale = photo->yScale = 1 / f;
  pGameFinished = true;
  // Wrong photos stay out of the list, since judgePhoto throws them away and layOutStrip lays out
  // the rest.
  if (isTarget) pPhotos.push_back(photoRef);

  engine::Tween centre = tweenTo(kFrameW / 2, kFrameH / 2, kPhotoMoveMs, engine::easing::outQuad);
  centre.set("xScale", 1).set("yScale", 1).set("rotation", -5);
  centre.delay = kPhotoWaitMs;
  const engine::Lifetime life = gameLifetime();
  centre.onComplete = [this, life, photoRef, isTarget](engine::DisplayObject*) {
    if (life.alive()) judgePhoto(photoRef, isTarget);
  };
  engine::rt().transitions().to(photoRef, centre);
}

// Counts from 1 like pIteration; null when the element is missing or has too few positions.
const XmlElement* PhotoSafari::photoPosition(int iteration) const {
  const XmlElement* positions = pItemXML ? pItemXML->child("photopositions") : nullptr;
  if (!positions) return nullptr;
  const auto list = positions->children("position");
  return iteration >= 1 && iteration <= static_cast<int>(list.size()) ? list[static_cast<size_t>(iteration - 1)]
                                                                        : nullptr;
}

void PhotoSafari::judgePhoto(engine::Ref<engine::Group> photo, bool isTarget) {
  if (isDestroyed()) return;
  engine::Transitions& transitions = engine::rt().transitions();
  const engine::Lifetime life = gameLifetime();
  if (!isTarget) {
    badAnswer();
    // Slides out at its present height to x = 1600, past the 1332 wide frame.
    engine::Tween out = tweenTo(1600, photo ? photo->y : kFrameH / 2, kPhotoMoveMs, engine::easing::outQuad);
    out.delay = kJudgeWaitMs;
    out.onComplete = [this, life](engine::DisplayObject* p) {
      if (!life.alive()) return;
      if (p) p->removeSelf();
      // Has to be cleared before spawn, which would otherwise return at once. The cursor is
      // unchanged, so the child looks for the same animal again.
      pGameFinished = false;
      spawn();
    };
    transitions.to(photo, out);
    return;
  }
  playSound("completed");
  float x = 0, y = 0, scale = 1;
  if (const XmlElement* position = photoPosition(pIteration)) {
    if (auto* strip = pStripBg.get()) {
      x = strip->x;
      // Photos are stacked 50 apart, beginning 100 above the strip's own y: the third lands
      // exactly on it. The position element supplies just the scale.
      y = strip->y - 100 + static_cast<float>(pIteration - 1) * 50;
    }
    scale = static_cast<float>(position->numberOr("scale", 1));
  }
  engine::Tween toStrip = tweenTo(x, y, kPhotoMoveMs, engine::easing::outQuad);
  toStrip.set("xScale", scale).set("yScale", scale);
  toStrip.delay = kJudgeWaitMs;
  transitions.to(photo, toStrip);
  if (pIteration < pIterations) {
    goodAnswer();
    return;
  }
  // The last photo gets its strip tween as well, and the row tweens follow after their own delays;
  // the longer answer delay is passed for this finale.
  layOutStrip();
  goodAnswer(kLastDelayMs);
}

void PhotoSafari::layOutStrip() {
  engine::Transitions& transitions = engine::rt().transitions();
  for (size_t i = 1; i <= pPhotos.size(); ++i) {
    // Five photos to a row: the seventh has c = 1 and r = 1 and goes to x = 440, y = 660.
    const int c = static_cast<int>((i - 1) % 5), r = static_cast<int>((i - 1) / 5);
    engine::Tween row = tweenTo(200 + c * 240.f, 410 + r * 250.f, kRowMoveMs, engine::easing::outQuad);
    row.set("rotation", 0).set("xScale", 0.8f).set("yScale", 0.8f);
    // Each photo sets off kRowStepMs after the one before and is raised when its move starts, so
    // it passes over those already laid out.
    row.delay = kRowDelayMs + kRowStepMs * static_cast<double>(i);
    row.onStart = [](engine::DisplayObject* p) {
      if (p) p->toFront();
    };
    transitions.to(pPhotos[i - 1], row);
  }
}

// Runs its work once. Tweens are cancelled before their animals are removed, the spawn timer is
// stopped, and afterDestroy comes last.
void PhotoSafari::destroy() {
  if (isDestroyed()) return;
  if (engine::hasRuntime()) engine::rt().transitions().cancelAll();
  while (!pMoving.empty()) removeAnimal(pMoving.back());
  pOnScreen.clear();
  stopSpawnTimer();
  afterDestroy();
}

SceneItemPtr newPhotoSafariGame() { return std::make_unique<PhotoSafari>(); }

}  // namespace app
