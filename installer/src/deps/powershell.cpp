#include "deps/powershell.hpp"

namespace vantorin::deps {

std::vector<std::string> powershell_args(std::string script) {
  return {"-NoProfile", "-ExecutionPolicy", "Bypass", "-Command", std::move(script)};
}

std::string powershell_quoted(std::string_view text) {
  std::string out;
  for (const char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out;
}

}  // namespace vantorin::deps
