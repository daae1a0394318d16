#include "platform/console.hpp"

#include <cstdio>

namespace vantorin::platform {
void use_binary_stdio() {}
void write_stdout(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}
}  // namespace vantorin::platform
