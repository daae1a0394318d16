#pragma once
// Full Unicode lower-case mappings, generated at build time by tools/gen_lower_table.py.
#include <cstddef>

namespace vantorin {
struct LowerEntry {
  char32_t from;
  const char* to;  // UTF-8, one or more code points
};
extern const LowerEntry lower_table[];
extern const std::size_t lower_table_size;
}  // namespace vantorin
