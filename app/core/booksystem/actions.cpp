#include "core/booksystem/actions.h"

#include "core/booksystem/sceneitems/sceneitem.h"
#include "core/libs/xmlparser.h"
#include "engine/log.h"

namespace app {

namespace {

// Every piece between separators, empty ones included.
std::vector<std::string_view> cut(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// The inside of the first "(" that has a matching ")"; nullopt when none has.
std::optional<std::string_view> firstBalancedGroup(std::string_view text) {
  for (size_t open = text.find('('); open != std::string_view::npos; open = text.find('(', open + 1)) {
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
      if (text[i] == '(') ++depth;
      else if (text[i] == ')' && --depth == 0) return text.substr(open + 1, i - open - 1);
    }
  }
  return std::nullopt;
}

// A list field loses its first and last characters, whatever they are.
std::vector<std::string_view> listEntries(std::string_view field) {
  return cut(field.size() >= 2 ? field.substr(1, field.size() - 2) : std::string_view(), '|');
}

void syntaxError(std::string_view actions) {
  engine::log("[Actions] - Syntax Error in Actions: " + std::string(actions));
}

}  // namespace

std::optional<std::string> ActionRecord::text(size_t index) const {
  if (index >= params.size()) return std::nullopt;
  if (const bool* b = std::get_if<bool>(&params[index])) return std::string(*b ? "true" : "false");
  return std::get<std::string>(params[index]);
}

std::optional<double> ActionRecord::number(size_t index) const {
  if (index >= params.size()) return std::nullopt;
  const std::string* s = std::get_if<std::string>(&params[index]);
  return s ? toNumber(*s) : std::nullopt;
}

std::optional<bool> ActionRecord::flag(size_t index) const {
  if (index >= params.size()) return std::nullopt;
  const bool* b = std::get_if<bool>(&params[index]);
  return b ? std::optional<bool>(*b) : std::nullopt;
}

std::vector<ActionRecord> parseActions(ActionTarget* source, std::string_view actions) {
  std::vector<ActionRecord> records;
  for (std::string_view clause : cut(actions, ';')) {
    const std::vector<std::string_view> parts = cut(clause, ':');
    if (parts.size() < 2) {
      syntaxError(actions);
      continue;
    }
    // Only the second part holds the call; a ":" inside the call cuts it.
    const std::optional<std::string_view> call = firstBalancedGroup(parts[1]);
    if (!call) {
      syntaxError(actions);
      continue;
    }
    const std::vector<std::string_view> fields = cut(*call, ',');

    ActionRecord record;
    record.event = std::string(parts[0]);
    record.source = source;
    record.callback = std::string(fields[0]);
    if (fields.size() > 1) {
      for (std::string_view id : listEntries(fields[1])) record.affected.emplace_back(id);
    } else if (source && !source->pId.empty()) {
      record.affected.push_back(source->pId);
    }
    if (fields.size() > 2) {
      for (std::string_view entry : listEntries(fields[2])) {
        if (entry == "true") record.params.emplace_back(true);
        else if (entry == "false") record.params.emplace_back(false);
        else record.params.emplace_back(std::string(entry));
      }
    }
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace app
