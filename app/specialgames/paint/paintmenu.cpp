/*
 * Builds the side menu of the painting game from an XML description and turns its touches into
 * settings and stickers on a PaintCanvas. build() makes one button pair and at most one option
 * list per tool element, keeping the tools and their lists in two vectors that share an index. A
 * tap on a button goes through chooseTool(), which shows that tool's list and sets the brush or
 * colour, while a touch on an option goes through chooseOption(), which hands its value to the
 * canvas. Stickers live in the canvas's group, but their records and touch handling stay here.
 * Tool and option numbers start at 1, and the canvas pointer may be null.
 */
#include "specialgames/paint/paintmenu.h"

#include <algorithm>

#include "core/booksystem/sceneitems/imageitem.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/libs/xmlparser.h"
#include "core/soundmanager.h"
#include "engine/input.h"
#include "engine/runtime.h"
#include "engine/transitions.h"
#include "engine/widgets.h"
#include "specialgames/paint/paintcanvas.h"

namespace app {

namespace {

// A missing attribute reads as 0 unless the caller gives a fallback, which is why scales are read
// with 1.
float num(const XmlElement& e, const char* name, float fallback = 0) {
  return static_cast<float>(e.numberOr(name, fallback));
}

// chooseTool() tests a tool's type with this and chooseOption() an option's type; in both cases a
// match means that the option's value is a brush kind.
bool isBrushList(const std::string& type) { return type == "specialbrush" || type == "brush"; }

std::string optionName(int tool, int id) { return "tool" + std::to_string(tool) + "option" + std::to_string(id); }

// pXML points into the XML tree and is read again when a sticker is made, so the tree passed to
// build() must outlive the menu's use of its options.
PaintMenu::Option optionOf(const XmlElement& element, const std::string& type, int tool, int id) {
  PaintMenu::Option o;
  o.pType = type;
  o.pValue = element.attrOr("value", "");
  o.pId = id;
  o.tool = tool;
  o.pXML = &element;
  return o;
}

// The target is full size from whatever scale the object has now, so springBack() sets the
// starting scale before it runs this.
engine::Tween scaleToOne(engine::Lifetime owner) {
  engine::Tween spring;
  spring.time = 500;
  spring.easing = engine::easing::outElastic;
  spring.tag = PaintCanvas::kTransitionTag;
  spring.owner = std::move(owner);
  spring.set("xScale", 1).set("yScale", 1);
  return spring;
}

}  // namespace

// holder_ keeps the new group alive until a parent takes it; the rest of the class reaches the
// group through pDisplayGroup.
PaintMenu::PaintMenu(PaintCanvas* canvas, std::string resourcesPath, engine::Dir basePath)
    : pResourcesPath(std::move(resourcesPath)), pBasePath(basePath), pCanvas(canvas) {
  holder_ = engine::makeGroup();
  holder_->name = "paintmenu";
  pDisplayGroup = holder_;
}

PaintMenu::~PaintMenu() { destroy(); }

// Maps a number from 1 to the tool count onto the vector, so tool 1 is pTools[0]; 0 or a number
// past the end gives null. The pointer is good only while pTools does not grow, and build() is
// what grows it.
PaintMenu::Tool* PaintMenu::tool(int index) {
  return index >= 1 && index <= static_cast<int>(pTools.size()) ? &pTools[static_cast<size_t>(index - 1)] : nullptr;
}

// Checks both numbers, so callers can pass an option that may not exist and test for null. A tool
// without options gives null for any id.
PaintMenu::Option* PaintMenu::option(int toolIndex, int id) {
  Tool* t = tool(toolIndex);
  if (!t || id < 1 || id > static_cast<int>(t->pOptions.size())) return nullptr;
  return &t->pOptions[static_cast<size_t>(id - 1)];
}

void PaintMenu::playSnap() {
  if (gSoundManager) gSoundManager->playFX(kSnapSound);
}

// Returns a reference to the inserted group, or an empty one if the picture could not be built.
// The item goes into items_ even then, so that destroy() reaches it.
engine::Ref<engine::Group> PaintMenu::imageItem(engine::Group& into, const std::string& id, const XmlElement& element) {
  auto item = std::make_unique<ImageItem>();
  std::shared_ptr<engine::Group> group = item->build(id, element, pResourcesPath, pBasePath, nullptr);
  items_.push_back(std::move(item));
  if (!group) return {};
  group->name = id;
  engine::Ref<engine::Group> ref(group);
  into.insert(std::move(group));
  return ref;
}

// Reads the tools in document order, and that order gives them their numbers. The lists are built
// after the options panel, so they lie above it.
void PaintMenu::build(const XmlElement& tools) {
  engine::Group& menu = *pDisplayGroup;
  // The panel takes every touch and tap that reaches it: nothing beneath it
  // starts a stroke or fills an area.
  menu.addEventListener("touch", [](engine::Event&) { return true; });
  menu.addEventListener("tap", [](engine::Event&) { return true; });
  float width = 0;
  if (const XmlElement* background = tools.child("background")) width = num(*background, "width");
  // Half the background's width is added because the menu is placed by its middle: a width of 200
  // and a left of 10 give x = 110 before the wide-screen correction.
  menu.x = width / 2 + num(tools, "left") + gWideScreenCorrection;
  menu.y = num(tools, "top");
  float panelX = 0;
  if (const XmlElement* panel = tools.child("optionsbackground")) {
    pOptionsBackground = imageItem(menu, "optionsBg", *panel);
    panelX = num(*panel, "left");
    if (engine::Group* g = pOptionsBackground.get()) g->x = panelX;
  }
  const std::vector<const XmlElement*> elements = tools.children("tool");
  for (size_t k = 0; k < elements.size(); ++k) {
    const XmlElement& element = *elements[k];
    const int index = static_cast<int>(k) + 1;
    const std::string id = "tool" + std::to_string(index);
    Tool t;
    t.pType = element.attrOr("type", "");
    if (const XmlElement* button = element.child("button")) {
      t.pButton = imageItem(menu, id, *button);
      if (engine::Group* g = t.pButton.get()) {
        g->x = num(*button, "left");
        g->y = num(*button, "top");
        // The sound is played here and not in chooseTool(), so that build() can choose a tool
        // silently.
        g->addEventListener("tap", [this, index](engine::Event&) {
          if (gSoundManager) gSoundManager->playFX("tap");
          chooseTool(index);
          return true;
        });
      }
    }
    if (const XmlElement* selected = element.child("buttonselected")) {
      t.pSelectedButton = imageItem(menu, id, *selected);
      if (engine::Group* g = t.pSelectedButton.get()) {
        g->x = num(*selected, "left");
        g->y = num(*selected, "top");
        g->isVisible = false;
      }
    }
    // The tool and an empty slot for its list must both be in place before buildOptions(), which
    // indexes the two vectors with index - 1. The slot stays empty for a tool without options,
    // keeping the vectors in step.
    pTools.push_back(std::move(t));
    pOptionGroups.emplace_back();
    if (const XmlElement* options = element.child("options")) buildOptions(index, *options, panelX);
  }
  // The starting choice is the first tool and its first option, made without sound. If that option
  // is a brush, its value replaces the tool type just given as the brush kind; if there is no
  // option, the tool type stays.
  if (!pTools.empty()) {
    chooseTool(1);
    if (option(1, 1)) chooseOption(1, 1, false);
    chooseTool(1);
    if (pCanvas) pCanvas->setBrushType(pTools[0].pType);
    if (option(1, 1)) {
      pCurrentOption = {1, 1};
      chooseOption(1, 1, false);
    }
  }
  // Sends the buttons behind the panel and the lists. Each one goes below those sent before it, so
  // with two tools the order from the bottom is button 2, selected 2, button 1, selected 1:
  // earlier tools overlap later ones.
  for (Tool& t : pTools) {
    if (engine::Group* g = t.pSelectedButton.get()) g->toBack();
    if (engine::Group* g = t.pButton.get()) g->toBack();
  }
}

// The options' type picks the kind of list, and a type not named here becomes colour swatches. The
// list ends up hidden; chooseTool() shows it when its tool is chosen.
void PaintMenu::buildOptions(int index, const XmlElement& options, float panelX) {
  Tool& t = pTools[static_cast<size_t>(index - 1)];
  t.hasOptions = true;
  const std::string type = options.attrOr("type", "");
  if (type == "vectorialbg" || type == "stickers")
    buildScrollList(index, options, panelX);
  else if (type == "specialbrush")
    buildBrushList(index, options, panelX + 5);
  else if (type == "brush")
    buildBrushList(index, options, panelX);
  else
    buildSwatches(index, options, panelX);
  if (engine::Group* g = pOptionGroups[static_cast<size_t>(index - 1)].get()) g->isVisible = false;
}

// Backgrounds and stickers share this scrolling list. Its rows answer to taps, whereas brush and
// swatch rows act as soon as a touch begins.
void PaintMenu::buildScrollList(int index, const XmlElement& options, float panelX) {
  Tool& t = pTools[static_cast<size_t>(index - 1)];
  const std::string type = options.attrOr("type", "");
  engine::ScrollViewOptions view;
  view.width = kScrollWidth;
  view.height = kScrollHeight;
  view.bottomPadding = kScrollBottomSpace;
  auto scroll = std::make_shared<engine::ScrollView>(view);
  scroll->name = "tool" + std::to_string(index) + "options";
  scroll->x = panelX + num(options, "left");
  scroll->y = 0;
  scroll->setMask(pResourcesPath + "scrollmask.png");
  engine::Group& content = scroll->content();
  const float top = num(options, "top"), step = num(options, "yoffset");
  const std::vector<const XmlElement*> elements = options.children("option");
  for (size_t k = 0; k < elements.size(); ++k) {
    const XmlElement& element = *elements[k];
    const int id = static_cast<int>(k) + 1;
    Option o = optionOf(element, type, index, id);
    o.pIsBackground = element.numberOr("isbackground", 0) == 1;
    o.xOffset = num(element, "xoffset");
    o.yOffset = num(element, "yoffset");
    o.xRefScale = num(element, "xscale", 1);
    o.yRefScale = num(element, "yscale", 1);
    o.color = element.attrOr("color", "#ffffff");
    o.object = imageItem(content, optionName(index, id), element);
    if (engine::Group* g = o.object.get()) {
      g->x = kScrollWidth / 2;
      // Rows are spaced from the first: with a top of 60 and a yoffset of 90, the third row (k =
      // 2) sits at 240.
      g->y = top + step * static_cast<float>(k);
      if (type == "stickers") {
        // Scales by the longer side so that the proportions hold, and never enlarges. If the limit
        // were 100, a 200 by 150 sticker would get scale 0.5 and show as 100 by 75. The sticker
        // placed on the canvas is built anew and does not take this scale.
        const float longer = std::max(num(element, "width"), num(element, "height"));
        if (longer > kThumbnailSide) g->xScale = g->yScale = kThumbnailSide / longer;
      }
      g->addEventListener("tap", [this, index, id, type](engine::Event&) {
        if (type == "stickers")
          createSticker(index, id);
        else
          chooseOption(index, id, true);
        return true;
      });
    }
    t.pOptions.push_back(std::move(o));
  }
  engine::Ref<engine::Group> ref(std::static_pointer_cast<engine::Group>(scroll));
  pDisplayGroup->insert(scroll);
  pOptionGroups[static_cast<size_t>(index - 1)] = ref;
}

// Each row holds two pictures on the same spot, one normal and one selected, and choosing merely
// swaps which is visible.
void PaintMenu::buildBrushList(int index, const XmlElement& options, float x) {
  Tool& t = pTools[static_cast<size_t>(index - 1)];
  const std::string type = options.attrOr("type", "");
  engine::Ref<engine::Group> list = listGroup(index, x);
  if (t.pType == "bucket") list->addEventListener("tap", [](engine::Event&) { return true; });
  const float left = num(options, "left"), top = num(options, "top"), step = num(options, "yoffset");
  const std::vector<const XmlElement*> elements = options.children("option");
  for (size_t k = 0; k < elements.size(); ++k) {
    const XmlElement& element = *elements[k];
    const int id = static_cast<int>(k) + 1;
    Option o = optionOf(element, type, index, id);
    o.object = optionGroup(*list, index, id, left, top + step * static_cast<float>(k) + 1);
    engine::Group* g = o.object.get();
    const std::string prefix = pResourcesPath + element.attrOr("imageprefix", "");
    const float w = num(element, "width"), h = num(element, "height");
    const bool brush = type == "brush";
    o.normal = engine::newImage(g, prefix + ".png", w, h);
    // Only the "brush" type may give its selected picture a size of its own; without selwidth or
    // selheight it falls back to the normal size.
    o.selected = engine::newImage(g, prefix + "_sel.png", brush ? num(element, "selwidth", w) : w,
                                  brush ? num(element, "selheight", h) : h);
    // The first row starts as selected, matching chooseTool(), which takes option 1 while no
    // option has been chosen.
    o.normal->isVisible = k != 0;
    o.selected->isVisible = k == 0;
    t.pOptions.push_back(std::move(o));
  }
  pOptionGroups[static_cast<size_t>(index - 1)] = list;
}

engine::Ref<engine::Group> PaintMenu::listGroup(int index, float x) {
  engine::Ref<engine::Group> list = engine::newGroup(pDisplayGroup.get());
  list->name = "tool" + std::to_string(index) + "options";
  list->x = x;
  return list;
}

engine::Ref<engine::Group> PaintMenu::optionGroup(engine::Group& list, int tool, int id, float x, float y) {
  engine::Ref<engine::Group> g = engine::newGroup(&list);
  g->name = optionName(tool, id);
  g->x = x;
  g->y = y;
  // The listener keeps the two numbers and looks the option up at each touch, because the option
  // is not yet in its vector when this runs.
  g->addEventListener("touch", [this, tool, id](engine::Event& e) { return onSelectableToolTouch(tool, id, e); });
  return g;
}

// A swatch is a tinted face on a larger back. The 80 by 76 back shows 6 units around the 68 by 64
// face on every side, and that rim carries the mark of the chosen colour.
void PaintMenu::buildSwatches(int index, const XmlElement& options, float x) {
  Tool& t = pTools[static_cast<size_t>(index - 1)];
  const std::string type = options.attrOr("type", "");
  engine::Ref<engine::Group> list = listGroup(index, x);
  const float left = num(options, "left"), top = num(options, "top"), step = num(options, "yoffset");
  const std::vector<const XmlElement*> elements = options.children("option");
  for (size_t k = 0; k < elements.size(); ++k) {
    const XmlElement& element = *elements[k];
    const int id = static_cast<int>(k) + 1;
    Option o = optionOf(element, type, index, id);
    o.object = optionGroup(*list, index, id, left, top + step * static_cast<float>(k) + 1);
    engine::Group* g = o.object.get();
    o.pBack = engine::newImage(g, kSwatchBack, 80, 76);
    o.pBack->tint = hex2rgb(std::string_view(k == 0 ? kChosenBack : "#ffffff"));
    auto face = engine::newImage(g, kSwatchFace, 68, 64);
    face->tint = hex2rgb(std::string_view(o.pValue));
    t.pOptions.push_back(std::move(o));
  }
  pOptionGroups[static_cast<size_t>(index - 1)] = list;
}

void PaintMenu::hideToolOptions() {
  for (const auto& group : pOptionGroups)
    if (engine::Group* g = group.get()) g->isVisible = false;
}

// Does nothing while pSelectedTool is outside the list range, and nothing visible for a tool whose
// slot is empty.
void PaintMenu::showToolOptions() {
  if (pSelectedTool < 1 || pSelectedTool > static_cast<int>(pOptionGroups.size())) return;
  if (engine::Group* g = pOptionGroups[static_cast<size_t>(pSelectedTool - 1)].get()) g->isVisible = true;
}

// Switches the buttons and lists, then brings the canvas in line with the tool. An unknown index
// returns before anything changes. Choosing the current tool again is allowed and applies its
// brush or colour once more.
void PaintMenu::chooseTool(int index) {
  Tool* chosen = tool(index);
  if (!chosen) return;
  hideToolOptions();
  for (size_t k = 0; k < pTools.size(); ++k) {
    Tool& t = pTools[k];
    t.pSelected = static_cast<int>(k) + 1 == index;
    if (engine::Group* g = t.pButton.get()) g->isVisible = !t.pSelected;
    if (engine::Group* g = t.pSelectedButton.get()) g->isVisible = t.pSelected;
  }
  pSelectedTool = index;
  if (chosen->hasOptions)
    showToolOptions();
  else
    hide();
  if (!pCanvas) return;
  const std::string& type = chosen->pType;
  if (isBrushList(type)) {
    // Restores the option last chosen for this tool, or the first one. If the tool has no such
    // option, the canvas keeps its brush.
    if (Option* o = option(index, chosen->pSelectedOption.value_or(1))) pCanvas->setBrushType(o->pValue);
  } else if (type == "paper" || type == "stickers") {
    // The brush stays.
  } else if (index != kColourTool) {
    // Outside the colour tool, a tool without a brush list is itself the brush, so its type is the
    // brush kind.
    pCanvas->setBrushType(type);
  } else {
    if (Option* o = option(index, chosen->pSelectedOption.value_or(1))) pCanvas->setColor(o->pValue);
    const std::string& kind = pCanvas->pBrushType;
    // Picking the colour tool keeps these four kinds; any other kind gives way to the pencil. So
    // "marker" stays "marker", while an eraser would become a pencil.
    if (kind != "marker" && kind != "brush" && kind != "flatbrush" && kind != "pencil") pCanvas->setBrushType("pencil");
  }
}

// Running tweens are cancelled first, since an older one would go on writing the scale that is set
// here.
void PaintMenu::springBack(engine::DisplayObject& o, float from) {
  engine::rt().transitions().cancel(&o);
  o.xScale = o.yScale = from;
  engine::rt().transitions().to(o.ref(), scaleToOne(lifetime()));
}

// Applies an option to the canvas and updates the marks in its list. The branch follows the
// option's own type, taken from its list, not the tool's type. Colours and brushes are remembered
// in pSelectedOption for the next chooseTool(); backgrounds are applied but not remembered there.
void PaintMenu::chooseOption(int toolIndex, int id, bool sound) {
  Option* chosen = option(toolIndex, id);
  if (!chosen) return;
  if (sound) playSnap();
  pCurrentOption = {toolIndex, id};
  Tool& t = *tool(toolIndex);
  const std::string& type = chosen->pType;
  if (type == "color") {
    if (pCanvas) pCanvas->setColor(chosen->pValue);
    t.pSelectedOption = id;
    for (Option& o : t.pOptions) {
      engine::Group* g = o.object.get();
      if (!g) continue;
      const bool isChosen = o.pId == id;
      if (isChosen) {
        engine::rt().transitions().to(g->ref(), scaleToOne(lifetime()));
      } else {
        engine::rt().transitions().cancel(g);
      }
      if (engine::Image* back = o.pBack.get()) back->tint = hex2rgb(std::string_view(isChosen ? kChosenBack : "#ffffff"));
    }
  } else if (isBrushList(type)) {
    if (pCanvas) pCanvas->setBrushType(chosen->pValue);
    t.pSelectedOption = id;
    // Sets every row rather than just the old and new ones, so exactly one row shows as selected
    // whatever was visible before.
    for (Option& o : t.pOptions) {
      if (engine::DisplayObject* n = o.normal.get()) n->isVisible = o.pId != id;
      if (engine::DisplayObject* s = o.selected.get()) s->isVisible = o.pId == id;
    }
  } else if (type == "vectorialbg") {
    if (pCanvas) {
      PaintBackground background;
      background.value = chosen->pValue;
      background.xOffset = chosen->xOffset;
      background.yOffset = chosen->yOffset;
      background.xScale = chosen->xRefScale;
      background.yScale = chosen->yRefScale;
      background.isPicture = chosen->pIsBackground;
      background.color = chosen->color;
      pCanvas->setVectorialBackground(background);
    }
  }
}

// The choice is made on "began", without waiting for the finger to lift. Focus keeps that finger's
// later events on this option until it ends or is cancelled. Touches are reported as handled in
// every case.
bool PaintMenu::onSelectableToolTouch(int toolIndex, int id, engine::Event& e) {
  Option* o = option(toolIndex, id);
  engine::Group* g = o ? o->object.get() : nullptr;
  if (!g) return true;
  if (e.phase == "began") {
    engine::rt().input().setFocus(g, e.id);
    chooseOption(toolIndex, id, true);
    // Must follow chooseOption(): for a colour that call has already started a spring, which
    // springBack() cancels before starting its own from 0.8.
    springBack(*g, 0.8f);
  } else if (e.phase == "ended" || e.phase == "cancelled") {
    engine::rt().input().setFocus(nullptr, e.id);
  }
  return true;
}

// A blank canvas is not worth a question. The callback holds the canvas and not the menu, and it
// is bound to the canvas's lifetime, so the answer does not depend on the menu still being there.
void PaintMenu::onResetCanvas() {
  if (!pCanvas || pCanvas->pIsBlank) return;
  PaintCanvas* canvas = pCanvas;
  askToDeleteDrawing([canvas] { canvas->resetCanvas(); }, pCanvas->lifetime());
}

// Builds a full-size copy of the option's picture in the canvas's group, with a hidden close
// button. The record owns the picture's item, so unlike the menu's own pictures it goes when the
// sticker is removed, not with items_.
void PaintMenu::createSticker(int toolIndex, int id) {
  Option* o = option(toolIndex, id);
  if (!o || !o->pXML || !pCanvas || !pCanvas->pDisplayGroup) return;
  auto record = std::make_shared<Sticker>();
  auto item = std::make_unique<ImageItem>();
  std::shared_ptr<engine::Group> image = item->build("creator", *o->pXML, pResourcesPath, pBasePath, nullptr);
  if (!image) return;
  record->item = std::move(item);
  engine::Ref<engine::Group> group = engine::newGroup(pCanvas->pDisplayGroup.get());
  group->name = "sticker";
  const float w = num(*o->pXML, "width"), h = num(*o->pXML, "height");
  group->insert(image);
  record->close = engine::newImage(group.get(), kCloseButton, 35, 35);
  // Offsets from the sticker's middle put the button on a corner: a 100 by 60 sticker gets it at
  // (50, -30).
  record->close->x = w / 2;
  record->close->y = -h / 2;
  record->close->alpha = 0;
  record->close->name = "stickerclose";
  record->group = group;
  // The listeners hold the record weakly. Once pStickerRecords lets go of it they return false
  // without touching the menu, even if the sticker is still on the canvas.
  std::weak_ptr<Sticker> weak = record;
  group->addEventListener("touch", [this, weak](engine::Event& e) {
    auto s = weak.lock();
    return s ? onStickerTouch(*s, e) : false;
  });
  record->close->addEventListener("tap", [this, weak](engine::Event&) {
    auto s = weak.lock();
    if (!s) return false;
    engine::Image* close = s->close.get();
    // An invisible button must not delete the sticker, so the tap counts only once a touch has
    // begun to fade the button in.
    if (!close || close->alpha <= 0) return false;
    playSnap();
    // removeSticker() drops the record from pStickerRecords while this listener runs; the locked
    // pointer s keeps it alive until the return.
    removeSticker(s->group.get());
    return true;
  });
  // Taps on a sticker never reach an area beneath it.
  group->addEventListener("tap", [](engine::Event&) { return true; });
  pCanvas->pStickers.push_back(group);
  // Makes onResetCanvas() ask before wiping, even if nothing has been painted.
  pCanvas->pIsBlank = false;
  group->xScale = group->yScale = 3;
  engine::Tween shrink;
  shrink.time = 300;
  shrink.easing = engine::easing::inQuad;
  shrink.tag = PaintCanvas::kTransitionTag;
  // The completion callback uses the menu, so the tween is bound to the menu's lifetime.
  shrink.owner = lifetime();
  shrink.set("xScale", 1).set("yScale", 1);
  shrink.onComplete = [this](engine::DisplayObject*) { playSnap(); };
  engine::rt().transitions().to(group, std::move(shrink));
  pStickerRecords.push_back(std::move(record));
}

// Lets one finger at a time drag a sticker. s.touch holds that finger's id, or a negative number
// when the sticker is free; events from other fingers return false.
bool PaintMenu::onStickerTouch(Sticker& s, engine::Event& e) {
  engine::Group* g = s.group.get();
  if (!g || !pCanvas) return false;
  engine::Transitions& tr = engine::rt().transitions();
  auto tween = [this](std::initializer_list<std::pair<const char*, float>> values, double ms, double delay = 0) {
    engine::Tween t;
    t.time = ms;
    t.delay = delay;
    t.tag = PaintCanvas::kTransitionTag;
    t.owner = lifetime();
    for (const auto& [name, v] : values) t.set(name, v);
    return t;
  };
  // Positions are in the parent's coordinates, so the event's content point is converted before it
  // is compared with g->x and g->y.
  const engine::Point p = g->parent() ? g->parent()->contentToLocal(e.x, e.y) : engine::Point{e.x, e.y};
  if (e.phase == "began") {
    if (s.touch >= 0) return false;
    s.touch = e.id;
    engine::rt().input().setFocus(g, e.id);
    // Keeps the grabbed point under the finger: grabbed at 120 with the sticker at 100, the offset
    // is 20, and a move to 150 puts the sticker at 130 without a jump.
    s.offset = {p.x - g->x, p.y - g->y};
    g->toFront();
    if (engine::Image* close = s.close.get()) {
      // Also drops the delayed fade-out left by an earlier release, which would otherwise hide the
      // button during this drag.
      tr.cancel(close);
      tr.to(close->ref(), tween({{"alpha", 1}}, 200));
    }
    tr.to(g->ref(), tween({{"xScale", 1.07f}, {"yScale", 1.07f}, {"alpha", 0.7f}}, 100));
    return true;
  }
  if (e.id != s.touch) return false;
  if (e.phase == "moved") {
    g->x = p.x - s.offset.x;
    g->y = p.y - s.offset.y;
    return true;
  }
  if (e.phase == "ended" || e.phase == "cancelled") {
    s.touch = -1;
    engine::rt().input().setFocus(nullptr, e.id);
    tr.to(g->ref(), tween({{"xScale", 1}, {"yScale", 1}, {"alpha", 1}}, 100));
    if (engine::Image* close = s.close.get()) {
      tr.cancel(close);
      tr.to(close->ref(), tween({{"alpha", 1}}, 200));
      // Queued beside the fade-in with a delay of kCloseShowsMs, which leaves time to tap the
      // button after letting go.
      tr.to(close->ref(), tween({{"alpha", 0}}, 200, kCloseShowsMs));
    }
    g->toFront();
    pCanvas->pIsBlank = false;
  }
  return true;
}

// Takes the sticker out of the canvas's list, the display and the records, in that order.
// References in the canvas's list that are already empty are cleared along the way.
void PaintMenu::removeSticker(engine::Group* sticker) {
  if (!sticker) return;
  if (pCanvas) {
    auto& list = pCanvas->pStickers;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& r) { return r.get() == sticker || !r; }),
               list.end());
  }
  engine::rt().transitions().cancel(sticker);
  sticker->removeSelf();
  // Finds the record by its group reference having become empty, so this has to come after
  // removeSelf().
  pStickerRecords.erase(std::remove_if(pStickerRecords.begin(), pStickerRecords.end(),
                                       [](const auto& r) { return !r->group; }),
                        pStickerRecords.end());
}

// Runs from the destructor too; a second call finds empty lists and references and changes
// nothing.
void PaintMenu::destroy() {
  alive_.reset();
  for (auto& item : items_) item->destroy();
  items_.clear();
  // With the records gone, the weak pointers in the sticker listeners expire, so stickers left on
  // the canvas no longer call into this menu.
  pStickerRecords.clear();
  if (engine::Group* g = pDisplayGroup.get()) g->removeSelf();
  pDisplayGroup.reset();
  holder_.reset();
}

}  // namespace app
