#pragma once
// The pages of one book scene. A page is an action source (its actions
// arrive on an empty group of its own) but never an item that affected ids
// can name. A book scene stays on its first page for its whole life.
#include <memory>
#include <vector>

#include "core/booksystem/sceneitems/sceneitem.h"
#include "engine/display.h"

namespace app {

class ActionsManager;
class XmlElement;

struct PageRecord : ActionTarget {
  int number = 0;  // 1-based position in document order
  double leftbound = 0, rightbound = 0;  // kept, read by nothing
  std::shared_ptr<engine::Group> eventTarget;  // owns what pDisplayGroup names
};

class PagesManager {
 public:
  PagesManager() = default;
  ~PagesManager();
  PagesManager(const PagesManager&) = delete;
  PagesManager& operator=(const PagesManager&) = delete;

  ActionsManager* pTriggersManager = nullptr;
  std::vector<std::unique_ptr<PageRecord>> pPages;
  PageRecord* pCurrentPage = nullptr;  // the first page

  // One record per `page` (one element counts as a list of one), each with
  // its actions added to the actions manager (when there is one).
  void build(const XmlElement& pages, ActionsManager* actionsManager, ActionTarget* bookScene);
  std::unique_ptr<PageRecord> createPage(const XmlElement& page, int number);
  // "enterPage" with the field `page` (a PageRecord*) on the page's target.
  void dispatchEnterEvent(PageRecord* page);
  // Removes the records, last page first.
  void destroy();
};

}  // namespace app
