#pragma once
// The resource (read-only), documents and temporary directories, and whole
// file reads and writes. Every save the app makes goes through writeAtomic.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

enum class Dir { Resource, Documents, Temporary };

// Deeper than any file the app reads; values this deep would overflow the
// stack of the serialiser and of copies.
inline constexpr int kMaxJsonDepth = 64;

// Decodes JSON text whose lists and records nest at most maxDepth deep (a
// lone record is 1 deep). nullopt when it does not decode or goes deeper;
// then why says which.
std::optional<nlohmann::json> decodeJson(const std::string& text, int maxDepth, std::string* why = nullptr);

class Files {
 public:
  // Empty documentsDir: $XDG_DATA_HOME/nubaandfidrel (or ~/.local/share/...);
  // empty tempDir: nubaandfidrel-<uid> in $TMPDIR (or /tmp). Both are created.
  // All three are made absolute once, here.
  Files(std::string resourceDir, std::string documentsDir, std::string tempDir);

  const std::string& dir(Dir d) const;
  // The full path of a file in a directory. Relative names resolve under the
  // directory (an absolute name is kept for the resource directory). Names
  // for Documents and Temporary come from data: one with a ".." component is
  // refused (logged) and gives an empty path.
  std::string pathFor(const std::string& name, Dir d = Dir::Resource) const;
  bool exists(const std::string& path) const;

  // The whole file, bytes as they are; nullopt when it cannot be read (a
  // missing file is not logged: callers probe with it).
  std::optional<std::string> read(const std::string& path) const;
  // Plain write; false on failure (logged).
  bool write(const std::string& path, const std::string& data) const;
  // Temporary file beside the target, flush, rename: the old or the new
  // file, never a torn one.
  bool writeAtomic(const std::string& path, const std::string& data) const;
  bool rename(const std::string& from, const std::string& to) const;
  bool remove(const std::string& path) const;
  // Moves a file that did not decode out of the way, keeping every one
  // moved before: to "<path>.bad", or ".bad.1" and on when that is taken,
  // up to `places` names. The new path; empty when every place is taken
  // or the move failed (logged).
  std::string keepAside(const std::string& path, int places) const;
  // Removes the temporary files that writeAtomic leaves beside the path
  // when the process dies mid-save; the number removed (logged).
  int removeStaleTemporaries(const std::string& path) const;

  // JSON (nested lists and records). Missing or undecodable files, and
  // files nested deeper than kMaxJsonDepth, are logged and give nullopt.
  std::optional<nlohmann::json> loadJson(const std::string& name, Dir d = Dir::Resource) const;
  bool saveJson(const std::string& name, const nlohmann::json& value, Dir d = Dir::Documents) const;

 private:
  std::string resource_, documents_, temp_;
};

}  // namespace engine
