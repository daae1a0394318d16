#pragma once
// Simple (one-to-one) Unicode upper-case mappings, generated at build time by tools/gen_upper_table.py.
#include <cstddef>

namespace vantorin {
struct UpperEntry {
  char32_t from;
  char32_t to;
};
extern const UpperEntry upper_table[];
extern const std::size_t upper_table_size;
}  // namespace vantorin
