#pragma once
// Scene items built directly, as screens and games build them: parsed from
// an XML text, built with a resource path and a base directory, their group
// inserted into the stage. Test files go into the temporary directory
// (base directory Temporary); shipped content is in the resource directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/sound_fixture.h"
#include "core/booksystem/sceneitems/sceneitem.h"
#include "core/globals.h"
#include "core/libs/localize.h"
#include "core/libs/xmlparser.h"
#include "engine/resources.h"

namespace app::testing {

class ItemsTest : public SoundFixture {
 protected:
  void makeServices() override {
    SoundFixture::makeServices();
    gLocalize = std::make_unique<Localize>();
  }
  void dropServices() override {
    gLocalize.reset();
    SoundFixture::dropServices();
  }

  // The document element of the text; it lives as long as the test.
  const XmlElement& parse(const std::string& xml) {
    docs_.push_back(newParser().ParseXmlText(xml));
    return *docs_.back()->children().front();
  }
  std::filesystem::path temp(const std::string& name) const { return std::filesystem::path(tempDir()) / name; }
  void writeTemp(const std::string& name, const std::string& bytes) const { writeFile(temp(name), bytes); }
  // A plain opaque picture.
  void pngTemp(const std::string& name, int w = 4, int h = 4) const {
    std::filesystem::create_directories(temp(name).parent_path());
    std::vector<std::uint8_t> rgba(static_cast<size_t>(w * h * 4), 255);
    ASSERT_TRUE(engine::savePng(temp(name).string(), w, h, rgba.data()));
  }

  // Builds the item; its group (when there is one) goes into the stage.
  template <class T>
  std::unique_ptr<T> build(const XmlElement& element, const std::string& resourcePath = "",
                           std::optional<engine::Dir> baseDir = engine::Dir::Temporary, SceneItem* parent = nullptr,
                           const std::string& id = "item") {
    auto item = std::make_unique<T>();
    group = item->build(id, element, resourcePath, baseDir, parent);
    if (group) stage().insert(group);
    return item;
  }

  bool logged(const std::string& part) const { return countLogs(part) > 0; }
  int plays(const std::string& soundName) const {
    int n = 0;
    for (const auto& line : transcript())
      if (line.rfind("Play " + soundName + "@", 0) == 0) ++n;
    return n;
  }

  std::shared_ptr<engine::Group> group;  // of the last build

 private:
  std::vector<std::unique_ptr<XmlElement>> docs_;
};

}  // namespace app::testing
