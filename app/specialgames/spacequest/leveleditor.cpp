/*
 * Lets a level be built by hand from a column of pictures and keeps the result in a file. At start
 * the palette is read first, then a stored level, whose records become pictures on a scrolling
 * layer. Each placed piece pairs a record, which is what gets saved, with the picture on screen
 * and its drag handler. Dragging, adding and flipping change the record list and then write the
 * whole level again. Selection is a bare picture pointer that is checked against the list of
 * pieces before it is used.
 */
#include "specialgames/spacequest/leveleditor.h"

#include <algorithm>
#include <cmath>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/libs/navigationbuttons/backbutton.h"
#include "core/libs/xmlparser.h"
#include "engine/files.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/transitions.h"
#include "specialgames/spacequest/spacequest.h"

namespace app {
namespace {

constexpr const char* kTag = "[SpaceQuest Editor]";

// Text that is empty or all blanks gives "", which readPalette() then rejects as an item without a
// file.
std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return "";
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

SpaceQuestLevelEditor::SpaceQuestLevelEditor() : file_(kFileName, kTag) {}
SpaceQuestLevelEditor::~SpaceQuestLevelEditor() = default;

// Serves both to place the palette and to decide on release whether a piece was dropped over it,
// so the two agree on the edge.
float SpaceQuestLevelEditor::paletteLeft() {
  return engine::rt().content().width - gWideScreenCorrection - kPaletteWidth;
}

// x lands on multiples of 100 and y on odd multiples of 50: (130, 130) gives (100, 50).
engine::Point SpaceQuestLevelEditor::snapped(engine::Point p) {
  return {std::round(p.x / kGrid) * kGrid, std::round(p.y / kGrid) * kGrid - kRowOffset};
}

void SpaceQuestLevelEditor::create(engine::SceneEvent&) {
  const engine::ContentArea& area = engine::rt().content();
  const float cy = area.height / 2;
  engine::Group* root = view();

  const SpaceQuest::Sky sky = SpaceQuest::addSky(root, lifetime());
  // The layer has to be set before loadLevel() at the end, because place() puts its pictures into
  // it.
  pLayer = sky.layer;
  engine::Image* background = sky.background.get();
  background->addEventListener("touch", [this](engine::Event& e) { return onBackgroundTouch(e); });
  // A tap on bare sky clears the selection; a tap on a piece is taken by the piece's own listener,
  // which returns true.
  background->addEventListener("tap", [this](engine::Event&) {
    select(nullptr);
    return true;
  });

  engine::ScrollViewOptions palette;
  palette.width = kPaletteWidth;
  palette.height = area.height;
  palette.background = engine::Color{232 / 255.f, 189 / 255.f, 51 / 255.f, 1};
  palette.bottomPadding = kPalettePadding;
  pPaletteView = root->insertRef(std::make_shared<engine::ScrollView>(palette));
  pPaletteView->anchorX = pPaletteView->anchorY = 0;
  pPaletteView->x = paletteLeft();
  pPaletteView->y = 0;
  pPaletteView->name = "palette";
  // The palette pictures go into the scroll view's content, so the view must exist by now.
  readPalette();

  auto button = [&](const char* label, float y, spacequest::Mirror axis) {
    engine::ButtonOptions o;
    o.id = label;
    o.label = label;
    o.fontSize = kButtonFontSize;
    o.width = kButtonWidth;
    o.height = kButtonFontSize;
    o.onRelease = [this, axis](engine::Event&) { flip(axis); };
    auto made = engine::newPushButton(root, o, gWideScreenCorrection + kButtonDx, y);
    // Its tap is not the background's, which would clear the selection.
    made->addEventListener("tap", [](engine::Event&) { return true; });
    return made;
  };
  pFlipX = button("FLIP X", cy - kButtonDy, spacequest::Mirror::X);
  pFlipY = button("FLIP Y", cy + kButtonDy, spacequest::Mirror::Y);

  loadLevel();
}

void SpaceQuestLevelEditor::show(engine::SceneEvent& e) {
  // The button is hidden on each call, whatever the phase, while hidden scenes are dropped just in
  // the "will" phase.
  if (e.phase == "will") engine::rt().scenes().removeHidden();
  showBackButton(false);
}

void SpaceQuestLevelEditor::hide(engine::SceneEvent& e) {
  // The next screen finds the back button as every screen does.
  if (e.phase == "will") showBackButton(true);
}

void SpaceQuestLevelEditor::showBackButton(bool shown) {
  if (gBackButton && gBackButton->pDisplayGroup) gBackButton->pDisplayGroup->isVisible = shown;
}

void SpaceQuestLevelEditor::readPalette() {
  std::unique_ptr<XmlElement> doc = newParser().loadFile(kPalette);
  // The list may be the root element itself or a child of the root.
  const XmlElement* pieces = doc ? (doc->name() == "pieces" ? doc.get() : doc->child("pieces")) : nullptr;
  if (!pieces) {
    engine::log(std::string(kTag) + " - Error: no palette in " + kPalette);
    return;
  }
  engine::Group& content = pPaletteView->content();
  for (const XmlElement* item : pieces->children("item")) {
    PaletteEntry entry;
    entry.file = trimmed(item->text());
    entry.width = static_cast<float>(item->numberOr("width", 0));
    entry.height = static_cast<float>(item->numberOr("height", 0));
    // Written as !(x > 0) so that NaN is refused too; a missing size reads as 0 and is dropped
    // here.
    if (entry.file.empty() || !(entry.width > 0) || !(entry.height > 0)) {
      engine::log(std::string(kTag) + " - Error: palette item without a file or a size above 0; left out");
      continue;
    }
    // Counts the accepted entries, not the items in the file, so a skipped item leaves no gap and
    // the tap handler's index fits pPalette.
    const size_t index = pPalette.size();
    entry.image = engine::newImage(&content, std::string(spacequest::kPiecesFolder) + entry.file, entry.width,
                                   entry.height);
    entry.image->xScale = entry.image->yScale = kPaletteScale;
    entry.image->x = kPaletteWidth / 2;
    // Entries stand 100 apart from 50 down: index 2 is at y 250.
    entry.image->y = kPalettePadding + kPaletteStep * static_cast<float>(index);
    entry.image->name = "palette_" + entry.file;
    entry.image->addEventListener("tap", [this, index](engine::Event&) {
      addPiece(index);
      return true;
    });
    pPalette.push_back(std::move(entry));
  }
}

// The base file is tried just when the editor's own file does not exist. If its own file exists
// but cannot be read, the editor starts empty. Loading places pieces without saving, so opening
// the editor writes nothing.
void SpaceQuestLevelEditor::loadLevel() {
  auto& files = engine::rt().files();
  std::optional<nlohmann::json> saved;
  std::string from = kFileName;
  if (files.exists(files.pathFor(kFileName, engine::Dir::Documents))) {
    saved = file_.read();
  } else if (files.exists(files.pathFor(kBaseFileName, engine::Dir::Documents))) {
    from = kBaseFileName;
    saved = files.loadJson(kBaseFileName, engine::Dir::Documents);
  }
  if (!saved) return;
  const spacequest::LevelRead read = spacequest::readLevel(*saved);
  for (const std::string& problem : read.problems) engine::log(std::string(kTag) + " - Error: " + from + ": " + problem);
  // Concerns just the file that save() writes to; problems in the base file are logged and nothing
  // more.
  if (from == kFileName && !read.problems.empty()) file_.markPartlyUnread();
  for (const spacequest::PieceRecord& record : read.pieces) place(record);
}

// Builds the picture for a record and wires up its tap and drag, leaving selecting and saving to
// the caller. The returned reference points at a heap object owned by pPieces, so it survives
// growth of the vector and ends with remove().
SpaceQuestLevelEditor::Placed& SpaceQuestLevelEditor::place(spacequest::PieceRecord record) {
  auto placed = std::make_unique<Placed>();
  auto image = engine::newImage(pLayer.get(), std::string(spacequest::kPiecesFolder) + record.file, record.width,
                                record.height);
  image->anchorX = 0;
  // The record's y is the bottom edge for pieces that hang from the bottom and the top edge for
  // the others; x is the left edge.
  image->anchorY = spacequest::hangsFromBottom(record.file) ? 1.f : 0.f;
  image->x = record.x;
  image->y = record.y;
  image->xScale = record.xScale;
  image->yScale = record.yScale;
  image->name = record.file;  // its pId
  placed->record = std::move(record);
  placed->image = image;

  // The handlers keep this pointer as a key and look the piece up when they need it, so no pointer
  // to the Placed is stored in them.
  engine::DisplayObject* key = image.get();
  image->addEventListener("tap", [this, key](engine::Event&) {
    select(key);
    return true;
  });
  DragCallbacks callbacks;
  callbacks.onPress = [this](engine::DisplayObject& o) { select(&o); };
  // The picture jumps from grid point to grid point during the drag; the record keeps its old
  // place until the release.
  callbacks.onMove = [](engine::DisplayObject& o) {
    const engine::Point at = snapped({o.x, o.y});
    o.x = at.x;
    o.y = at.y;
  };
  callbacks.onRelease = [this, key](engine::DisplayObject& o, const DragEnd&) {
    Placed* piece = placedOf(key);
    if (!piece) return;
    const engine::Point at = snapped({o.x, o.y});
    o.x = piece->record.x = at.x;
    o.y = piece->record.y = at.y;
    // Let go with its origin over the palette (its screen x): the piece goes.
    if (o.localToContent(0, 0).x >= paletteLeft()) {
      if (pSelected == key) select(nullptr);
      remove(piece);
    }
    // Reached after a move and after a deletion alike, with the list already up to date.
    save();
  };
  placed->drag = makeDraggable(*image, *view(), std::move(callbacks), DragOptions{.anchor = DragAnchor::Origin});
  pPieces.push_back(std::move(placed));
  return *pPieces.back();
}

SpaceQuestLevelEditor::Placed* SpaceQuestLevelEditor::placedOf(const engine::DisplayObject* image) {
  // The test for null keeps an empty pSelected from matching a piece whose picture has gone.
  for (auto& p : pPieces)
    if (p->image.get() == image && image) return p.get();
  return nullptr;
}

void SpaceQuestLevelEditor::remove(Placed* piece) {
  auto it = std::find_if(pPieces.begin(), pPieces.end(), [piece](const auto& p) { return p.get() == piece; });
  if (it == pPieces.end()) return;
  // Taken out of the list first, so that the piece outlives the erase and can be dismantled in
  // order: selection, drag handler, then picture.
  std::unique_ptr<Placed> gone = std::move(*it);
  pPieces.erase(it);
  if (pSelected == gone->image.get()) pSelected = nullptr;
  gone->drag.reset();
  if (engine::Image* image = gone->image.get()) image->removeSelf();
}

// A picture that is not a placed piece counts as no selection. The whole list is tinted anew,
// green for the selected piece and white for the rest, so the former one loses its colour.
void SpaceQuestLevelEditor::select(engine::DisplayObject* image) {
  pSelected = image && placedOf(image) ? image : nullptr;
  for (auto& p : pPieces)
    if (engine::Image* i = p->image.get())
      i->tint = i == pSelected ? engine::Color{0, 1, 0, 1} : engine::Color{1, 1, 1, 1};
}

void SpaceQuestLevelEditor::addPiece(size_t entry) {
  if (entry >= pPalette.size()) return;
  const PaletteEntry& from = pPalette[entry];
  spacequest::PieceRecord record;
  record.file = from.file;
  record.width = from.width;
  record.height = from.height;
  // Undoes the scroll so that the piece appears in view, then rounds to the grid: with the layer
  // at -430, 630 becomes 600, which is 170 on the screen.
  record.x = std::round((-pLayer->x + kNewPieceDx) / kGrid) * kGrid;
  record.y = kNewPieceY;
  Placed& placed = place(std::move(record));
  select(placed.image.get());
  save();
}

// Swaps the selected piece for one with the mirrored picture. The old piece is removed and a new
// one placed, since place() derives the anchor from the file name; x, y and size are kept. The new
// piece goes to the end of the list. Nothing happens without a selection or for a fill.
void SpaceQuestLevelEditor::flip(spacequest::Mirror axis) {
  Placed* selected = placedOf(pSelected);
  if (!selected || spacequest::isFill(selected->record.file)) return;
  // A copy, because remove() destroys the piece that the original record belongs to.
  spacequest::PieceRecord record = selected->record;
  record.file = spacequest::mirrored(selected->record.file, axis);
  if (!fileExists(std::string(spacequest::kPiecesFolder) + record.file)) {
    // A piece that shows nothing and has no body would replace a real one.
    engine::log(std::string(kTag) + " - Error: no picture " + record.file + "; the piece stays as it is");
    return;
  }
  remove(selected);
  Placed& placed = place(std::move(record));
  select(placed.image.get());
  save();
}

nlohmann::json SpaceQuestLevelEditor::level() const {
  // Starts as an array so that a level without pieces is written as an empty list and not as null.
  nlohmann::json out = nlohmann::json::array();
  for (const auto& p : pPieces) out.push_back(spacequest::pieceJson(p->record));
  return out;
}

bool SpaceQuestLevelEditor::save() { return file_.save(level()); }

bool SpaceQuestLevelEditor::onBackgroundTouch(engine::Event& e) {
  engine::Group* layer = pLayer.get();
  if (!layer) return true;
  if (e.phase == "began") {
    // With the focus set, the background goes on receiving this finger's events when it slides
    // over other objects.
    engine::rt().input().setFocus(e.target.get(), e.id);
    // One finger scrolls at a time; a second one that goes down takes over, and the first one's
    // moves are then ignored.
    scrollTouch_ = e.id;
    lastX_ = e.x;
  } else if (e.id == scrollTouch_ && e.phase == "moved") {
    // The level's start never leaves the left edge.
    layer->x = std::min(gWideScreenCorrection, layer->x + e.x - lastX_);
    // Moves on even when the layer is held at its limit, so dragging back takes effect at once.
    lastX_ = e.x;
  } else if (e.id == scrollTouch_ && (e.phase == "ended" || e.phase == "cancelled")) {
    auto& input = engine::rt().input();
    // Gives the focus back just when the background still holds it, so another object's focus is
    // left alone.
    if (input.focus(e.id) == e.target.get()) input.setFocus(nullptr, e.id);
    scrollTouch_ = -1;
  }
  return true;
}

}  // namespace app
