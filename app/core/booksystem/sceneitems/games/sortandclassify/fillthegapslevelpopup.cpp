/*
 * Describes the chooser to the shared in-book popup: its panel, its grid of entries, the stored
 * progress that opens them and their icons.
 */
#include "core/booksystem/sceneitems/games/sortandclassify/fillthegapslevelpopup.h"

#include <string>

#include "core/booksystem/sceneitems/games/inbooklevelpopup.h"

namespace app {

LevelPopupMember fillTheGapsLevelPopup() {
  LevelPopupMember m = inBookLevelPopupMember(kFillTheGapsLevelPopup);
  m.panelImage = "resource/common/popupbg_green.png";
  m.entries = levelPopupGrid(kFillTheGapsPuzzles, 3, {-330, -203}, {320, 200}, false);
  m.opening = LevelPopupMember::Opening::UpToStoredPlusOne;
  m.progressBook = "lirra";
  m.progressGame = "fillthegaps";
  // An entry with id 4 shows puzzle4icon.png when open and puzzle4icon_des.png when closed.
  m.look = [](const LevelPopupEntry& e, bool open) {
    const std::string file = "books/lirra/fillthegaps/puzzle" + e.id + (open ? "icon.png" : "icon_des.png");
    return std::vector<LevelPopupImage>{{file, 186, 168}};
  };
  return m;
}

}  // namespace app
