#pragma once
// Counts heap allocations in a benchmark binary: alloc_counter.cpp replaces the global
// operator new (every form), so allocations by the engine, the game and the standard library
// all count.
#include <cstddef>

// Allocations through operator new since the program started.
std::size_t korvane_bench_allocations();
