#pragma once
// Counts heap allocations in a benchmark binary: alloc_counter.cpp replaces the C library's
// allocation functions (malloc, calloc, realloc, reallocarray and the aligned forms) and the
// global operator new in every form, so allocations by the engine, the game, the standard
// library and the C libraries under them all count. Under AddressSanitizer, whose own allocator
// must see every block, only operator new is counted.
#include <cstddef>

// Allocations since the program started; a realloc counts as one.
std::size_t korvane_bench_allocations();
