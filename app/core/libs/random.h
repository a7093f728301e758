#pragma once
// The app's one random generator. Start-up seeds it from the clock; tests
// seed it to replay a draw.
#include <cstdint>
#include <functional>
#include <random>

namespace app {

std::mt19937& rng();
void seedRandom(std::uint32_t seed);
// A uniform whole number from lo to hi, both included (lo when hi < lo).
int randomInt(int lo, int hi);
// A draw like randomInt; games keep one so that tests can replace it.
using RandomDraw = std::function<int(int lo, int hi)>;

}  // namespace app
