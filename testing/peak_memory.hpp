#pragma once
// The most memory this process has held resident so far, for tests that check that a piece of work
// keeps its memory bounded whatever the size of its input.

#include <cstdint>

namespace vantorin::testing {

// Peak resident set (Linux) or peak working set (Windows), in bytes.
std::uint64_t peak_resident_bytes();

}  // namespace vantorin::testing
