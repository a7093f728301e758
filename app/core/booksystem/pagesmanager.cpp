/*
 * Creates a record for each page element, hands the page's actions to the actions manager, and
 * sends the enter event to a page's own group. That group is never inserted in a parent here; it
 * exists so that listeners have something to attach to. The first page becomes current, and
 * destroy drops the records together with the link to the actions manager.
 */
#include "core/booksystem/pagesmanager.h"

#include "core/booksystem/actionsmanager.h"
#include "core/libs/xmlparser.h"

namespace app {

PagesManager::~PagesManager() { destroy(); }

void PagesManager::build(const XmlElement& pages, ActionsManager* actionsManager, ActionTarget* /*bookScene*/) {
  pTriggersManager = actionsManager;
  int number = 0;
  for (const XmlElement* element : pages.children("page")) {
    // Records live behind unique_ptr, so the raw pointers given to addActions and kept in
    // pCurrentPage stay valid while the vector grows.
    pPages.push_back(createPage(*element, ++number));
    PageRecord* page = pPages.back().get();
    if (auto actions = element->attr("actions"); actions && pTriggersManager)
      pTriggersManager->addActions(page, *actions);
  }
  pCurrentPage = pPages.empty() ? nullptr : pPages.front().get();
}

std::unique_ptr<PageRecord> PagesManager::createPage(const XmlElement& page, int number) {
  auto record = std::make_unique<PageRecord>();
  record->number = number;
  record->leftbound = page.numberOr("bound1", 0);
  record->rightbound = page.numberOr("bound2", 0);
  record->pId = page.attrOr("id", "");
  // Outside the display tree: it only receives the page's triggers.
  record->eventTarget = engine::makeGroup();
  record->eventTarget->name = "page:" + record->pId;
  record->pDisplayGroup = record->eventTarget;
  return record;
}

void PagesManager::dispatchEnterEvent(PageRecord* page) {
  if (!page) return;
  engine::Group* target = page->pDisplayGroup.get();
  if (!target) return;
  engine::Event event;
  event.name = "enterPage";
  event.target = target->ref();
  event.fields.set("page", page);
  target->dispatchEvent(event);
}

void PagesManager::destroy() {
  // Cleared before the records go, so it never points at a freed page. A second call finds an
  // empty list and does nothing, which lets the destructor repeat it.
  pCurrentPage = nullptr;
  while (!pPages.empty()) {
    PageRecord& page = *pPages.back();
    if (page.eventTarget) page.eventTarget->removeSelf();
    page.pDisplayGroup.reset();
    pPages.pop_back();
  }
  pTriggersManager = nullptr;
}

}  // namespace app
