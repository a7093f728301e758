#pragma once
// List and record helpers used across the app: the two shuffles that give
// every game its random order, splitting texts at a separator, removing a
// value from a list and the text form of a record for log lines.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/record.h"

namespace app {

// The numbers 1 to n in a random order; for n >= 2 never 1, 2, ... n unless
// allowIdentity. The identity is drawn again, a bounded number of times.
std::vector<int> unsortedTable(int n, bool allowIdentity = false);
// The same with the uniform draw from lo to hi given (tests, replays).
std::vector<int> unsortedTable(int n, bool allowIdentity, const std::function<int(int lo, int hi)>& draw);

// A shuffled copy: element i of the result is list[p[i] - 1] with p drawn by
// unsortedTable, so two or more elements never keep all their positions.
template <class T>
std::vector<T> unsortTable(const std::vector<T>& list, bool allowSameOrder = false) {
  std::vector<T> out;
  out.reserve(list.size());
  for (int p : unsortedTable(static_cast<int>(list.size()), allowSameOrder)) out.push_back(list[p - 1]);
  return out;
}

// The pieces between plain-text separators, empty pieces kept, untrimmed;
// nullopt when the separator is empty.
std::optional<std::vector<std::string>> explode(std::string_view text, std::string_view separator);

// Removes the first element equal to the value; its former index (from 0),
// or nullopt when none is equal.
template <class T, class U>
std::optional<std::size_t> removeItem(std::vector<T>& list, const U& value) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] == value) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      return i;
    }
  }
  return std::nullopt;
}

// {1,"a",x=true}: the list part first, then the other keys; texts quoted
// the way a reader can paste them back.
std::string tostring(const nlohmann::json& record);
std::string tostring(const engine::Record& record);

// Helpers that nothing calls yet, kept with the others.
// A number from 1 to n that `taken` does not hold; nullopt (logged) when it
// holds them all, instead of drawing for ever.
std::optional<int> randomNotIn(int n, const std::vector<int>& taken);
// first, first + 1, ... last; empty when last is absent or not above first.
std::vector<int> range(std::optional<int> last, int first = 1);
template <class T>
std::vector<T>& appendList(std::vector<T>& to, const std::vector<T>& from) {
  to.insert(to.end(), from.begin(), from.end());
  return to;
}

}  // namespace app
