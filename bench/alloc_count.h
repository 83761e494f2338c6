#pragma once
// Counts the heap allocations of the whole process, Qt's included: the benchmark executable
// defines the C allocation functions and the global operator new, which every library of the
// process then calls. Qt's strings and lists take their memory from malloc, other objects
// from operator new; both are counted, each allocation once.

#include <cstdint>

namespace bench {

std::uint64_t allocations();

} // namespace bench
