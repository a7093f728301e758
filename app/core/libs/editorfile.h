#pragma once
// The file an authoring screen (a level editor) keeps its work in: one JSON
// file of fixed name in the documents directory, read when the screen opens
// and saved whole after every change. A file that is there but does not
// read, wholly or in part, is never overwritten: it is set aside as
// "<name>.bad" (".bad.1" and on when that is taken) before the first save,
// and when that fails nothing is saved. One that cannot be read at all
// (permissions) stays where it is, and nothing is saved over it.
// Nothing is ever written into the resource tree.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace app {

class EditorFile {
 public:
  static constexpr int kBadCopies = 5;

  // `tag` heads the log lines ("[Arkanoid Editor]").
  EditorFile(std::string name, std::string tag);

  // The file's content; nullopt when absent, undecodable (then set aside
  // at the first save) or out of reach.
  std::optional<nlohmann::json> read();
  // The caller found only part of the content usable: the file is set
  // aside at the first save too.
  void markPartlyUnread();
  // Atomic save in the documents directory; false when refused or failed
  // (logged).
  bool save(const nlohmann::json& value);

  const std::string& name() const { return name_; }
  // Where a file that did not read goes first.
  std::string badName() const { return name_ + ".bad"; }

 private:
  bool setAside();

  std::string name_, tag_;
  bool mustSetAside_ = false;
  bool blocked_ = false;  // no save may replace the file
};

}  // namespace app
