#pragma once
// The book manager `gBookManager`: the book of the character whose menu
// was built last ("books/<id>/scenes.xml") and the way into its scenes,
// through the loading scene into the book scene.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/globals.h"
#include "engine/files.h"

namespace app {

class XmlElement;

inline constexpr const char* kLoadingScene = "core.booksystem.scenes.loading";
inline constexpr const char* kBookScenePrefix = "core.booksystem.scenes.";
inline constexpr const char* kBookScene = "core.booksystem.scenes.bookscene";
// The scene parameter both scenes take: std::shared_ptr<const XmlElement>,
// the scene element, which keeps its whole book document alive.
inline constexpr const char* kSceneXmlParam = "sceneXML";

struct SceneRecord {
  std::string id;
  std::string type;
  std::shared_ptr<const XmlElement> XML;  // shares the book document
};

class BookManager : public BookManagerState {
 public:
  int pCurrentScene = 0;  // 1-based index into pScenes; 0 before any request
  std::optional<std::string> pSceneType;
  std::vector<SceneRecord> pScenes;
  engine::Dir pBasePath = engine::Dir::Documents;
  std::string pResourcesPath;
  std::string pSceneId;
  // pId (the book id) comes from BookManagerState.
  const XmlElement* pAuthor = nullptr;
  const XmlElement* pTitle = nullptr;
  const XmlElement* pDescription = nullptr;
  const XmlElement* pCollection = nullptr;
  std::shared_ptr<const XmlElement> pBookXML;

  void loadFromFile(const std::string& fileName, const std::string& folder,
                    std::optional<engine::Dir> baseDir = std::nullopt);
  void gotoScene(const std::string& sceneId);
  std::string getCurrentSceneName() const override;
  struct Found {
    std::shared_ptr<const XmlElement> XML;
    int index = 0;
  };
  std::optional<Found> getSceneById(const std::string& sceneId) const;
};

// gBookManager as the book manager (nullptr before start-up makes it).
BookManager* bookManager();

}  // namespace app
