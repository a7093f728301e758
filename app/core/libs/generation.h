#pragma once
// The rule every generator of the app follows (pipe grids, mazes, word
// boards, patterns): a size read from content is bounded, and so is the
// number of random attempts; past either the generator logs one line and the
// game plays its default size. Bad content then never freezes the app nor
// asks for memory it cannot have.
#include <optional>

namespace app {

// Enough for any size a screen can show: the chance that all of them fail
// on a playable size is far below one in a billion.
constexpr int kMaxGenerationAttempts = 1000;

// The first success of up to `attempts` calls of fn (which returns an
// optional), or nullopt.
template <class Fn>
auto firstSuccess(Fn&& fn, int attempts = kMaxGenerationAttempts) -> decltype(fn()) {
  for (int i = 0; i < attempts; ++i)
    if (auto result = fn()) return result;
  return std::nullopt;
}

}  // namespace app
