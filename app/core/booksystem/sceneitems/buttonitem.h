#pragma once
// "button": the display's stock push button, `width` by `height`, centred
// on the group's origin. It does nothing by itself; its taps reach the app
// through the actions bound to the item.
#include "core/booksystem/sceneitems/sceneitemabstract.h"
#include "engine/widgets.h"

namespace app {

class ButtonItem : public SceneItemAbstract {
 public:
  ButtonItem() { pType = "button"; }
  // Images of `btnimage` and `btnimageover` come from the resource path
  // given here, whatever the element's own path says.
  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element,
                                       const std::string& resourcePath, std::optional<engine::Dir> baseDir,
                                       SceneItem* parent) override;
  void destroy() override;

  void setEnabled(bool enabled);
  void setLabel(const std::string& text);

  engine::Ref<engine::PushButton> pMainObj;
  bool pEnabled = true;
};

}  // namespace app
