/*
 * Builds the chooser's popup member: a grid of numbered entries, each named after a drawing and
 * shown as a shared button background plus that drawing's own icon.
 */
#include "core/booksystem/sceneitems/games/paintandcolor/colourasreferencelevelpopup.h"

#include <string>

#include "core/booksystem/sceneitems/games/inbooklevelpopup.h"

namespace app {

LevelPopupMember colourAsReferenceLevelPopup() {
  LevelPopupMember m = inBookLevelPopupMember(kColourAsReferenceLevelPopup);
  m.panelImage = "resource/common/popupbg.png";
  m.entries = levelPopupGrid(static_cast<int>(kColourAsReferenceDrawings.size()), 4, {-390, -203}, {260, 200}, true);
  // Entry numbers start at 1 and the array at 0, so entry 4 takes index 3, "fidrel"; at() throws
  // if the two ever disagree.
  for (LevelPopupEntry& e : m.entries) e.id = std::string(kColourAsReferenceDrawings.at(static_cast<size_t>(e.number - 1)));
  m.opening = LevelPopupMember::Opening::All;
  m.look = [](const LevelPopupEntry& e, bool) {
    const std::string folder = "books/gorvin/colourasreferencedots/";
    return std::vector<LevelPopupImage>{{folder + "levelbuttonbg.png", 225, 177.75f},
                                        {folder + e.id + "icon.png", 195, 154.05f}};
  };
  return m;
}

}  // namespace app
