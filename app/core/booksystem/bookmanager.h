#pragma once
// The book manager `gBookManager`: loads a character's book and runs its
// scenes. Start-up makes it with no book loaded.
#include <string>

#include "core/globals.h"

namespace app {

class BookManager : public BookManagerState {
 public:
  std::string getCurrentSceneName() const override { return pCurrentSceneId; }

  // The id of the book scene shown; empty when none.
  std::string pCurrentSceneId;
};

}  // namespace app
