#include "core/libs/operationgenerator.h"

#include <algorithm>

#include "core/libs/random.h"
#include "engine/log.h"

namespace app::operations {

namespace {

constexpr const char* kTag = "[Operations]";

std::vector<std::string_view> split(std::string_view list) {
  std::vector<std::string_view> words;
  while (!list.empty()) {
    const auto comma = list.find(',');
    words.push_back(list.substr(0, comma));
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return words;
}

template <class T>
const T& pick(const std::vector<T>& list) {
  return list[static_cast<size_t>(randomInt(0, static_cast<int>(list.size()) - 1))];
}

}  // namespace

const char* kindName(Kind kind) { return kind == Kind::Addition ? "addition" : "substraction"; }

std::vector<Kind> parseKinds(std::string_view list) {
  std::vector<Kind> kinds;
  for (std::string_view word : split(list)) {
    if (word == "addition")
      kinds.push_back(Kind::Addition);
    else if (word == "substraction")
      kinds.push_back(Kind::Subtraction);
    else
      engine::log(std::string(kTag) + " - Error: unknown operation \"" + std::string(word) + "\"");
  }
  return kinds;
}

std::vector<Form> parseForms(std::string_view list) {
  std::vector<Form> forms;
  for (std::string_view word : split(list)) {
    if (word == "value")
      forms.push_back(Form::Value);
    else if (word == "operation")
      forms.push_back(Form::Operation);
    else
      engine::log(std::string(kTag) + " - Error: unknown result type \"" + std::string(word) + "\"");
  }
  return forms;
}

std::string resultText(const std::variant<int, std::string>& result) {
  if (const int* n = std::get_if<int>(&result)) return std::to_string(*n);
  return std::get<std::string>(result);
}

OperationGenerator::OperationGenerator(AdditionKey key) : key_(key) {}

void OperationGenerator::clear() {
  used_.clear();
  loggedExhausted_ = false;
}

bool OperationGenerator::usedAddition(int a, int b, int c) const {
  if (key_ == AdditionKey::Result) return usedResult(c);
  return std::any_of(used_.begin(), used_.end(), [&](const Operation& o) { return o.a == a && o.b == b; });
}

bool OperationGenerator::usedResult(int c) const {
  return std::any_of(used_.begin(), used_.end(), [&](const Operation& o) { return o.c == c; });
}

bool OperationGenerator::additionLeft(int max) const {
  for (int c = 2; c <= max; ++c)
    for (int a = 1; a < c; ++a)
      if (!usedAddition(a, c - a, c)) return true;
  return false;
}

bool OperationGenerator::subtractionLeft(int max) const {
  for (int c = 1; c < max; ++c)
    if (!usedResult(c)) return true;
  return false;
}

void OperationGenerator::logExhausted(Kind kind) {
  if (loggedExhausted_) return;
  loggedExhausted_ = true;
  engine::log(std::string(kTag) + " - Every " + kindName(kind) +
              " of this start has been asked; operations repeat from now on");
}

Drawn OperationGenerator::createComplexOperation(const std::vector<Kind>& kinds, const std::vector<Form>& forms,
                                                 int max) {
  if (max < kSmallestMax) {
    engine::log(std::string(kTag) + " - Error: maximum " + std::to_string(max) + " is below 2; using 2");
    max = kSmallestMax;
  }
  Drawn drawn;
  drawn.kind = kinds.empty() ? Kind::Addition : pick(kinds);
  Operation op;
  if (drawn.kind == Kind::Addition) {
    // The draws repeat only while an unused addition is left, so a long
    // game never waits for one that cannot come.
    const bool avoidUsed = additionLeft(max);
    if (!avoidUsed) logExhausted(drawn.kind);
    do {
      op.c = randomInt(2, max);
      op.a = randomInt(1, op.c - 1);
      op.b = op.c - op.a;
    } while (avoidUsed && usedAddition(op.a, op.b, op.c));
  } else {
    const bool avoidUsed = subtractionLeft(max);
    if (!avoidUsed) logExhausted(drawn.kind);
    do {
      op.a = randomInt(2, max);
      op.b = randomInt(1, op.a - 1);
      op.c = op.a - op.b;
    } while (avoidUsed && usedResult(op.c));
  }
  used_.push_back(op);
  const Form form = forms.empty() ? Form::Value : pick(forms);
  drawn.a = op.a;
  drawn.b = op.b;
  drawn.result = op.c;
  const int smallest = drawn.kind == Kind::Addition ? 4 : 2;
  if (form == Form::Operation && op.c >= smallest)
    if (auto equation = createEquationFromResult(kinds, op.c, op.a, op.b, max)) drawn.result = *equation;
  return drawn;
}

std::optional<std::string> OperationGenerator::createEquationFromResult(const std::vector<Kind>& kinds, int c,
                                                                        int a, int b, int max) {
  const Kind kind = kinds.empty() ? Kind::Addition : pick(kinds);
  if (kind == Kind::Addition) {
    auto accepted = [&](int x) { return x != a && x != b && c - x != a && c - x != b; };
    bool any = false;
    for (int x = 1; x < c && !any; ++x) any = accepted(x);
    if (!any) return std::nullopt;
    int x = 0;
    do x = randomInt(1, c - 1);
    while (!accepted(x));
    return std::to_string(x) + "+" + std::to_string(c - x);
  }
  auto accepted = [&](int x) { return x - c > 0 && x != a; };
  bool any = false;
  for (int x = 2; x <= max && !any; ++x) any = accepted(x);
  if (!any) return std::nullopt;
  int x = 0;
  do x = randomInt(2, max);
  while (!accepted(x));
  return std::to_string(x) + "-" + std::to_string(x - c);
}

}  // namespace app::operations
