#pragma once
// The operation generator of the maths games: draws small additions and
// subtractions that do not repeat within one start, and equations that give
// the same result with other operands ("2+3" for 5). The keypad game keys
// its additions on the two operands (3 + 2 may follow 2 + 3), the flying
// operations on the result; subtractions are always keyed on the result.
// It draws from the app's one generator (core/libs/random.h), so a seeded
// run draws the same operations.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace app::operations {

enum class Kind { Addition, Subtraction };
enum class Form { Value, Operation };
enum class AdditionKey { Operands, Result };

struct Operation {
  int a = 0, b = 0, c = 0;
};

// The result is the number c, or an equation text for c ("4-1").
struct Drawn {
  int a = 0, b = 0;
  std::variant<int, std::string> result;
  Kind kind = Kind::Addition;
};

// "addition", "substraction" (the word of the layouts).
const char* kindName(Kind kind);
// A comma-separated list without spaces ("addition,substraction"); unknown
// words are logged and left out.
std::vector<Kind> parseKinds(std::string_view list);
// "value", "operation".
std::vector<Form> parseForms(std::string_view list);
// The text of a result: the number, or the equation.
std::string resultText(const std::variant<int, std::string>& result);

class OperationGenerator {
 public:
  static constexpr int kSmallestMax = 2;

  explicit OperationGenerator(AdditionKey key);

  // Forgets the operations drawn so far (a new start).
  void clear();
  // Draws one operation of a kind of the list and appends it to used(). An
  // empty list of kinds draws additions, of forms values; a maximum below 2
  // is taken as 2. Once every operation of the kind is used the used list
  // is ignored for it (logged once).
  Drawn createComplexOperation(const std::vector<Kind>& kinds, const std::vector<Form>& forms, int max);
  // An equation for c sharing no operand with the operation (a, b); nothing
  // when the kind drawn has none.
  std::optional<std::string> createEquationFromResult(const std::vector<Kind>& kinds, int c, int a, int b,
                                                      int max);
  const std::vector<Operation>& used() const { return used_; }

 private:
  bool usedAddition(int a, int b, int c) const;
  bool usedResult(int c) const;
  bool additionLeft(int max) const;
  bool subtractionLeft(int max) const;
  void logExhausted(Kind kind);

  AdditionKey key_;
  std::vector<Operation> used_;
  bool loggedExhausted_ = false;
};

}  // namespace app::operations
