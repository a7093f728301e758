#pragma once
// Counts operator new calls in the benchmark process, so that a benchmark
// can report what its steady-state loop allocates.
#include <atomic>
#include <cstdint>

namespace bench {
extern std::atomic<std::uint64_t> gAllocations;
}
