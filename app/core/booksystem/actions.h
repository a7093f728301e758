#pragma once
// Action strings: clauses trigger:(callback,[ids],[params]) separated by
// ";". The parser keeps every text as written (nothing is trimmed); an
// entry that is exactly "true" or "false" becomes a flag.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/usersmanagement/playablegame.h"
#include "engine/display.h"

namespace app {

class ActionTarget;

using ActionParam = std::variant<std::string, bool>;

// The "params" field of a "gameCompleted" event, stored in its record as a
// GameCompletedParams (nullopt for a win); "notifyProgManager" hands it to
// the progress store. A bare CompletionData is accepted as well.
inline constexpr const char* kGameCompletedParamsField = "params";
using GameCompletedParams = std::optional<CompletionData>;

struct ActionRecord {
  std::string event;  // the trigger name
  // Where the trigger arrives; nullptr for the sequencer.
  ActionTarget* source = nullptr;
  std::string callback;
  std::vector<std::string> affected;
  std::vector<ActionParam> params;
  engine::ListenerId handler = 0;  // while bound

  bool fromSequencer() const { return source == nullptr; }
  // A parameter as text ("true"/"false" for flags); nullopt past the end.
  std::optional<std::string> text(size_t index) const;
  // A parameter read as a number; nullopt past the end or not a number.
  std::optional<double> number(size_t index) const;
  // A flag parameter; nullopt past the end or when it is text.
  std::optional<bool> flag(size_t index) const;
};

// The source's id is the default affected id (nullopt: the sequencer or a
// source without id, whose default list is empty). Syntax errors are logged
// ("Syntax Error in Actions: " + the whole string) and their clause skipped.
std::vector<ActionRecord> parseActions(ActionTarget* source, std::string_view actions);

}  // namespace app
