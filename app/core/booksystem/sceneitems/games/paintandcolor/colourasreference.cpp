/*
 * Lets the player colour a drawing area by area to match a reference. build indexes the drawing
 * elements and makes the colour buttons; nextIteration reads one drawing file, builds the
 * reference and the paintable copy, and gives the palette to the buttons. After that selectButton
 * stores the chosen number and colour, paint applies them to an area, and checkResult compares
 * numbers. A colour number counts from 1 and stands for entry number minus one of both the palette
 * and pButtons, which is why readDrawing drops numbers outside the palette.
 */
#include "core/booksystem/sceneitems/games/paintandcolor/colourasreference.h"

#include <cmath>
#include <limits>
#include <utility>

#include "core/booksystem/sceneitems/games/gamepieces.h"
#include "core/booksystem/sceneitems/games/paintandcolor/colourasreferencelevelpopup.h"
#include "core/helpers.h"
#include "core/libs/instructions/tap.h"
#include "core/libs/squash.h"
#include "core/libs/xmlparser.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app {

namespace {

constexpr const char* kTag = "[ColourAsReference]";

void error(const std::string& text) { engine::log(std::string(kTag) + " - Error: " + text); }

// An area's colour number; one that is no whole number an int holds is
// none (logged by the caller).
std::optional<int> colourNumber(const XmlElement& e) {
  const std::optional<double> n = e.number("color");
  // NaN differs from itself and so fails the floor comparison, as 2.5 does. Infinity passes that
  // one and is stopped by the range test, which has to come before the cast, since casting a value
  // out of range is undefined.
  if (!n || *n != std::floor(*n) || std::fabs(*n) > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(*n);
}

}  // namespace

using colourasreference::Area;
using colourasreference::Button;
using colourasreference::Copy;
using colourasreference::Drawing;

ColourAsReference::ColourAsReference() : ChooserStartedGame(kModule, kColourAsReferenceLevelPopup, kTag) {}

ColourAsReference::~ColourAsReference() = default;

std::shared_ptr<engine::Group> ColourAsReference::build(const std::string& id, const XmlElement& element,
                                                        const std::string& resourcePath,
                                                        std::optional<engine::Dir> baseDir, SceneItem* parent) {
  auto group = beforeBuild(id, element, resourcePath, baseDir, parent);
  keepOnePerStart(id, "drawing");
  if (!pCheckButton) error("no checkbutton (item " + id + "); a drawing can never be checked");
  if (const XmlElement* drawings = element.child("drawings")) {
    pDrawingsPath = drawings->attrOr("path", "");
    pLeft = static_cast<float>(drawings->numberOr("left", 0));
    pTop = static_cast<float>(drawings->numberOr("top", 0));
    pRefWidth = static_cast<float>(drawings->numberOr("width", 0));
    pRefHeight = static_cast<float>(drawings->numberOr("height", 0));
    // The map holds pointers into the element tree, so that tree must stay alive while drawings
    // are started. Of two drawings with the same id the later one wins.
    for (const XmlElement* d : drawings->children("drawing")) pDrawings[d->attrOr("id", "")] = d;
  } else {
    error("no drawings (item " + id + ")");
  }
  if (const XmlElement* menu = element.child("menu"))
    buildButtons(*menu);
  else
    error("no menu of colours (item " + id + ")");
  return group;
}

void ColourAsReference::buildButtons(const XmlElement& menu) {
  const XmlElement* base = menu.child("basebutton");
  const XmlElement* selected = menu.child("basebuttonselected");
  const XmlElement* buttons = menu.child("buttons");
  // Without these parts pButtons gets no entries, and readDrawing then cuts each palette to
  // nothing, so all areas have to stay white.
  if (!base || !selected || !buttons) {
    error("the menu lacks basebutton, basebuttonselected or buttons");
    return;
  }
  engine::Group* frame = pGameGroup.get();
  int number = 0;
  for (const XmlElement* b : buttons->children("button")) {
    // Each button has its own heap allocation, so the pointer p captured by the touch listener
    // stays valid while pButtons grows.
    auto button = std::make_unique<Button>();
    Button* p = button.get();
    p->number = ++number;
    p->group = engine::newGroup(frame);
    engine::Group* g = p->group.get();
    g->x = static_cast<float>(b->numberOr("x", 0));
    g->y = static_cast<float>(b->numberOr("y", 0));
    p->highlight = newGameImage(*this, g, *selected, pResourcePath);
    if (auto* h = p->highlight.get()) h->isVisible = false;
    p->swatch = newGameImage(*this, g, *base, pResourcePath);
    p->colourText = b->attrOr("color", "#ffffff");
    p->colour = hex2rgb(p->colourText);
    if (auto* s = p->swatch.get()) s->setFillColor(p->colour.r, p->colour.g, p->colour.b);
    const engine::Lifetime life = gameLifetime();
    g->addEventListener("touch", [this, life, p](engine::Event& e) { return life.alive() && onButtonTouch(*p, e); });
    pButtons.push_back(std::move(button));
  }
  // The chosen colour outlives a replay: show it as chosen again.
  for (auto& b : pButtons)
    if (pSelectedNumber == b->number) selectButton(*b);
}

// Where the tap hint moves within a drawing once a colour is chosen. For an id that is not listed,
// selectButton leaves the hint where it is.
std::optional<engine::Point> ColourAsReference::hintPointOf(const std::string& drawingId) {
  static const std::map<std::string, engine::Point> points{
      {"drawing1", {613, 422}}, {"drawing2", {953, 434}}, {"drawing3", {777, 392}}, {"drawing4", {767, 513}},
      {"nuba", {787, 696}},     {"fidrel", {703, 608}},   {"brindo", {671, 757}},   {"gorvin", {523, 318}},
      {"quibb", {702, 376}},    {"lirra", {834, 266}}};
  const auto it = points.find(drawingId);
  if (it == points.end()) return std::nullopt;
  return it->second;
}

// Gives nothing only when the file cannot be used at all: no drawing element, no areas or no size.
// Lesser faults are logged and repaired, so the caller can rely on at least one area, a palette no
// longer than pButtons and colour numbers within that palette.
std::optional<Drawing> ColourAsReference::readDrawing(const std::string& drawingId) const {
  const std::string file = pResourcePath + pDrawingsPath + drawingId + ".xml";
  auto doc = newParser().loadFile(file, pBasePath);
  // The drawing may be the root itself or a child of it. Either way root points into doc, which
  // must outlive its use.
  const XmlElement* root = doc ? (doc->name() == "drawing" ? doc.get() : doc->child("drawing")) : nullptr;
  if (!root) {
    error("the drawing file " + file + " is missing or has no drawing");
    return std::nullopt;
  }
  Drawing d;
  d.width = static_cast<float>(root->numberOr("width", 0));
  d.height = static_cast<float>(root->numberOr("height", 0));
  if (const XmlElement* areas = root->child("areas"))
    for (const XmlElement* a : areas->children("area")) {
      const std::optional<int> colour = colourNumber(*a);
      // An area without a color attribute is meant to stay white and passes silently; only an
      // attribute that cannot be read is logged.
      if (!colour && a->hasAttr("color"))
        error("an area of " + drawingId + " has colour \"" + a->attrOr("color", "") +
              "\", not a colour number; it must stay white");
      d.areas.push_back({elementText(*a), colour});
    }
  d.base = trimmedText(root->child("base"));
  if (const XmlElement* palette = root->child("palette"))
    for (const XmlElement* c : palette->children("color")) d.palette.push_back(hex2rgb(c->attr("value")));
  // A size past what a float holds is none either.
  if (d.areas.empty() || !(d.width > 0) || !(d.height > 0) || !std::isfinite(d.width) || !std::isfinite(d.height)) {
    error("the drawing file " + file + " has no areas or no size");
    return std::nullopt;
  }
  // The cut must come before the check of the areas. With 8 palette colours and 6 buttons, colours
  // 7 and 8 go, and an area asking for 7 then loses its number instead of waiting for a button
  // that does not exist.
  if (d.palette.size() > pButtons.size()) {
    error("the palette of " + drawingId + " has " + std::to_string(d.palette.size()) + " colours for " +
          std::to_string(pButtons.size()) + " buttons; the others are left out");
    d.palette.resize(pButtons.size());
  }
  // An area whose colour is not in the palette could never be right.
  for (auto& a : d.areas)
    if (a.colour && (*a.colour < 1 || *a.colour > static_cast<int>(d.palette.size()))) {
      error("an area of " + drawingId + " asks for colour " + std::to_string(*a.colour) + " of " +
            std::to_string(d.palette.size()) + "; it must stay white");
      a.colour.reset();
    }
  return d;
}

// Builds a drawing as a stack of rectangles, one for each area, all of the full drawing size and
// each cut to its shape by its mask; filling a rectangle therefore colours just that area. The
// line art is added last and lies on top.
Copy ColourAsReference::makeCopy(engine::Group* parent, const Drawing& drawing, bool paintable) {
  Copy copy;
  copy.group = engine::newGroup(parent);
  engine::Group* g = copy.group.get();
  engine::Files& files = engine::rt().files();
  const engine::Dir dir = pBasePath;
  for (const Drawing::AreaSpec& spec : drawing.areas) {
    auto rect = engine::newRect(g, 0, 0, drawing.width, drawing.height);
    setMaskAtSize(*rect, files.pathFor(pResourcePath + spec.mask, dir), drawing.width, drawing.height);
    copy.areas.push_back({rect, spec.colour, std::nullopt});
  }
  if (paintable) {
    const engine::Lifetime life = gameLifetime();
    // The listener keeps an index and looks the area up in pPainted when tapped, because this
    // local copy is handed to pPainted only after the method returns. Areas of a copy that is not
    // paintable get no listener.
    for (size_t i = 0; i < copy.areas.size(); ++i)
      copy.areas[i].rect->addEventListener("tap", [this, life, i](engine::Event&) {
        if (life.alive() && pPainted && i < pPainted->areas.size()) paint(pPainted->areas[i]);
        return true;
      });
  }
  // The line art takes no taps: they reach the areas under it.
  if (!drawing.base.empty())
    engine::newImage(g, files.pathFor(pResourcePath + drawing.base, dir), drawing.width, drawing.height);
  return copy;
}

// Does nothing without a reference element. The coloured copy is scaled twice, by the drawing's
// scale and by the group's scalefactor: 0.5 and 0.5 show it at a quarter. The picture laid over it
// takes only the group's factor.
void ColourAsReference::makeReference(const Drawing& drawing, float scale) {
  const XmlElement* ref = pItemXML ? pItemXML->child("reference") : nullptr;
  if (!ref) return;
  pReference = engine::newGroup(pGameGroup.get());
  engine::Group* g = pReference.get();
  Copy copy = makeCopy(g, drawing, false);
  copy.group->xScale = copy.group->yScale = scale;
  for (Area& a : copy.areas)
    if (a.rightNumber) {
      // readDrawing has limited the number to 1 up to the palette size, so number 3 reads entry 2
      // and the index is always in range.
      const engine::Color& c = drawing.palette[static_cast<size_t>(*a.rightNumber - 1)];
      a.rect->setFillColor(c.r, c.g, c.b);
    }
  const std::string picture = pResourcePath + pDrawingsPath + pDrawingId + ".png";
  if (auto image = engine::newImage(g, engine::rt().files().pathFor(picture, pBasePath),
                                    pRefWidth, pRefHeight)) {
    image->x = pLeft;
    image->y = pTop;
  }
  g->xScale = g->yScale = static_cast<float>(ref->numberOr("scalefactor", 1));
  g->x = static_cast<float>(ref->numberOr("x", 0));
  g->y = static_cast<float>(ref->numberOr("y", 0));
}

// The element lookup and the file reading come before any change, so a drawing that cannot be
// loaded leaves the present one on display and playable as it was.
void ColourAsReference::nextIteration(const std::string& drawingId) {
  if (isDestroyed() || !pGameGroup) return;
  const auto element = pDrawings.find(drawingId);
  if (element == pDrawings.end()) {
    error("no drawing element for \"" + drawingId + "\"; nothing is set up");
    return;
  }
  std::optional<Drawing> drawing = readDrawing(drawingId);
  if (!drawing) return;

  beforeNextIteration();
  // The old groups are taken off the display before their references are dropped, or they would
  // remain under the new drawing with nothing left to remove them by.
  if (pPainted)
    if (auto* g = pPainted->group.get()) g->removeSelf();
  pPainted.reset();
  if (auto* r = pReference.get()) r->removeSelf();
  pReference.reset();
  pDrawingId = drawingId;

  const float scale = static_cast<float>(element->second->numberOr("scalefactor", 1));
  makeReference(*drawing, scale);
  pPainted = makeCopy(pGameGroup.get(), *drawing, true);
  engine::Group* painted = pPainted->group.get();
  painted->x = pLeft;
  painted->y = pTop;
  painted->xScale = painted->yScale = scale;

  const engine::Color highlight = hex2rgb(kHighlightColour);
  // The palette is never longer than pButtons here. Buttons past its end keep the colour they had.
  // A button still selected from the drawing before keeps its number but now means a new colour,
  // so pSelectedColour has to follow.
  for (size_t i = 0; i < drawing->palette.size(); ++i) {
    Button& b = *pButtons[i];
    b.colour = drawing->palette[i];
    if (auto* s = b.swatch.get()) s->setFillColor(b.colour.r, b.colour.g, b.colour.b);
    if (auto* h = b.highlight.get()) h->setFillColor(highlight.r, highlight.g, highlight.b);
    if (b.selected) pSelectedColour = b.colour;
  }
  pGameFinished = false;

  destroyInstructions();
  // Only the first iteration gets a hint, placed on the button for the first area's colour: number
  // 4 points at pButtons[3]. Reading the front area is valid because readDrawing rejects a drawing
  // without areas.
  if (pIteration == 1) {
    const std::optional<int> first = pPainted->areas.front().rightNumber;
    if (!first)
      error("the first area of " + drawingId + " has no colour; no hint");
    else if (*first <= static_cast<int>(pButtons.size()) && pButtons[static_cast<size_t>(*first - 1)]->group)
      newTapHint({pButtons[static_cast<size_t>(*first - 1)]->group->x, pButtons[static_cast<size_t>(*first - 1)]->group->y});
  }
}

void ColourAsReference::newTapHint(engine::Point at) {
  instructions::TapParams tap;
  tap.x = at.x;
  tap.y = at.y;
  tap.parent = pGameGroup.get();
  pInstructions = instructions::newTap(tap);
  if (pInstructions) pInstructions->startAnimation();
}

// A press on an unselected button takes the focus and records the touch id, and only the end of
// that same touch selects, so a second finger cannot finish it. A cancelled touch counts like a
// release.
bool ColourAsReference::onButtonTouch(Button& button, engine::Event& event) {
  engine::Group* g = button.group.get();
  if (!g || isDestroyed()) return false;
  engine::Input& input = engine::rt().input();
  if (event.phase == "began") {
    if (pGameFinished || button.selected) return true;
    input.setFocus(g, event.id);
    button.touch = event.id;
    // A spring-back from an earlier touch may still be running and would work against the squash.
    engine::rt().transitions().cancel(g);
    squash(*g);
  } else if ((event.phase == "ended" || event.phase == "cancelled") && button.touch == event.id) {
    releaseFocus(g, button.touch);
    springBack(button.group, kSpringMs);
    // The game may have been finished while the button was held down; it still springs back, but
    // the choice stays as it was.
    if (!pGameFinished) selectButton(button);
  }
  return true;
}

// All buttons are cleared before one is set, so at most one is selected. The number is kept for
// judging and the colour for filling. A tap hint still on display moves on from the button to the
// drawing.
void ColourAsReference::selectButton(Button& button) {
  for (auto& b : pButtons) {
    b->selected = false;
    if (auto* h = b->highlight.get()) h->isVisible = false;
  }
  button.selected = true;
  if (auto* h = button.highlight.get()) h->isVisible = true;
  pSelectedNumber = button.number;
  pSelectedColour = button.colour;
  if (auto* tap = dynamic_cast<instructions::Tap*>(pInstructions.get()))
    if (const auto at = hintPointOf(pDrawingId)) tap->setPosition(at->x, at->y);
}

// Asks only whether paint is there, not whether it is right: areas wanting 1 and 2 but painted 1
// and 5 count as done. pPainted is read without a test, so it must be set.
bool ColourAsReference::everyColouredAreaPainted() const {
  // The areas that must stay white count as done: painting one of them
  // would only lead into a failing check.
  for (const Area& a : pPainted->areas)
    if (a.rightNumber && !a.currentNumber) return false;
  return true;
}

// Does nothing until a colour has been chosen. Painting an area again simply replaces its colour
// and number. The number is what checkResult judges, so two buttons of equal colour still count as
// different.
void ColourAsReference::paint(Area& area) {
  if (isDestroyed() || pGameFinished || !pSelectedNumber || !pSelectedColour || !area.rect) return;
  area.rect->setFillColor(pSelectedColour->r, pSelectedColour->g, pSelectedColour->b);
  area.currentNumber = pSelectedNumber;
  playSound("snap");
  if (everyColouredAreaPainted()) {
    // Once no coloured area is left bare, the hint points at the check button. It is made only if
    // there is none, so further painting does not start another one.
    if (!pInstructions && pCheckButton && pCheckButton->pDisplayGroup)
      newTapHint({pCheckButton->pDisplayGroup->x, pCheckButton->pDisplayGroup->y});
  } else {
    destroyInstructions();
  }
}

// Blocks painting first, then judges all areas in one pass and turns only the wrong ones white
// again, so right ones keep their paint for the next try. After a wrong result the callback given
// to badAnswer lifts the block.
void ColourAsReference::checkResult() {
  if (isDestroyed() || pGameFinished || !pPainted) return;
  destroyInstructions();
  pGameFinished = true;
  bool wrong = false;
  for (Area& a : pPainted->areas) {
    // Two empty values are equal, so an unpainted area that must stay white is right. One painted
    // 2 with no right number is wrong, and so is a bare area that wants 3.
    if (a.currentNumber == a.rightNumber) continue;
    wrong = true;
    a.currentNumber.reset();
    if (auto* r = a.rect.get()) r->setFillColor(1, 1, 1);
  }
  if (!wrong)
    goodAnswer();
  else
    badAnswer([this] { pGameFinished = false; }, kWrongBlockMs);
}

SceneItemPtr newColourAsReferenceGame() { return std::make_unique<ColourAsReference>(); }

}  // namespace app
