// Free painting's layout file, its tool panel built over a canvas as the
// screen does: any bytes give tools or none, and every tool and option can
// be chosen (a colouring page's own file is another target's), and every
// sticker made, without the screen.
#include <cstdlib>

#include "core/libs/xmlparser.h"
#include "engine/runtime.h"
#include "fuzz_support.h"
#include "specialgames/paint/paintcanvas.h"
#include "specialgames/paint/paintmenu.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::putFile("fuzz/paintgame.xml", fuzz::text(data, size));
  const std::unique_ptr<app::XmlElement> layout = app::newParser().loadFile("fuzz/paintgame.xml");
  const app::XmlElement* scene = layout ? layout->child("scene") : nullptr;
  const app::XmlElement* tools = scene ? scene->child("tools") : nullptr;
  if (!tools) return 0;
  {
    app::PaintCanvas canvas("fuzz/");
    canvas.build();
    app::PaintMenu menu(&canvas, "fuzz/");
    canvas.setMenu(&menu);
    menu.build(*tools);
    const int count = static_cast<int>(menu.pTools.size());
    if (count != static_cast<int>(tools->children("tool").size()) ||
        menu.pOptionGroups.size() != menu.pTools.size())
      std::abort();
    for (int t = 1; t <= count; ++t) {
      menu.chooseTool(t);
      if (menu.pSelectedTool != t) std::abort();
      const int options = static_cast<int>(menu.pTools[static_cast<size_t>(t - 1)].pOptions.size());
      for (int o = 1; o <= options; ++o) {
        menu.chooseOption(t, o, false);
        if (menu.pTools[static_cast<size_t>(t - 1)].pOptions[static_cast<size_t>(o - 1)].pType == "stickers")
          menu.createSticker(t, o);
      }
    }
    // Past every spring and shrink the choices started.
    engine::rt().advance(2000);
    menu.destroy();
    canvas.destroy();
  }
  engine::rt().advance(100);
  return 0;
}
