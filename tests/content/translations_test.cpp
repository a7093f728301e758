// Every translation set of the content tree carries every language the app
// offers. A set is an element with two or more `translation` children (one
// alone is a text shown in every language); in the translation file the
// English text is the `original` beside the set.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/libs/xmlparser.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// "file: element: missing languages" for each set that lacks one.
void findIncompleteSets(const XmlElement& element, const XmlElement* parent, const std::string& file,
                        const std::vector<std::string>& languages, std::vector<std::string>& faults) {
  const auto translations = element.children("translation");
  if (translations.size() >= 2) {
    std::vector<std::string> have;
    for (const XmlElement* t : translations) have.emplace_back(t->attrOr("lang", ""));
    if (parent && parent->child("original")) have.emplace_back("en");
    std::string missing;
    for (const std::string& code : languages)
      if (std::find(have.begin(), have.end(), code) == have.end()) missing += " " + code;
    if (!missing.empty()) {
      std::string what(element.name());
      if (const XmlElement* original = parent ? parent->child("original") : nullptr)
        what += " \"" + std::string(original->text()) + "\"";
      else if (auto id = element.attr("id"))
        what += " \"" + std::string(*id) + "\"";
      faults.push_back(file + ": " + what + ": lacks" + missing);
    }
  }
  for (const XmlElement* child : element.children()) findIncompleteSets(*child, &element, file, languages, faults);
}

TEST(ContentTranslations, EverySetCarriesEveryLanguage) {
  const std::vector<std::string> languages = Config().getAvailableLanguages();
  ASSERT_EQ(languages.size(), 8u);
  std::vector<std::string> faults;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(NF_TEST_CONTENT, fs::directory_options::follow_directory_symlink)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".xml" && ext != ".lan") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string name = entry.path().lexically_relative(NF_TEST_CONTENT).string();
    std::unique_ptr<XmlElement> root;
    try {
      root = XmlParser().ParseXmlText(text.str());
    } catch (const XmlError& e) {
      ADD_FAILURE() << name << ": " << e.what();
      continue;
    }
    ++files;
    findIncompleteSets(*root, nullptr, name, languages, faults);
  }
  EXPECT_GT(files, 10) << "the content tree was read";
  std::string report;
  for (const std::string& f : faults) report += f + "\n";
  EXPECT_TRUE(faults.empty()) << report;
}

}  // namespace
}  // namespace app
