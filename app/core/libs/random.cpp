#include "core/libs/random.h"

namespace app {

std::mt19937& rng() {
  static std::mt19937 generator(5489u);
  return generator;
}

void seedRandom(std::uint32_t seed) { rng().seed(seed); }

int randomInt(int lo, int hi) {
  if (hi <= lo) return lo;
  return std::uniform_int_distribution<int>(lo, hi)(rng());
}

}  // namespace app
