// The POSIX entry point: arguments are bytes, expected to be UTF-8.
#include "platform/arguments.hpp"
#include "support/text.hpp"

int main(int argc, char** argv) {
  std::vector<vantorin::platform::Argument> arguments;
  for (int i = 0; i < argc; ++i) {
    const std::string raw(argv[i]);
    std::string text = vantorin::sanitize_utf8(raw);
    const bool valid = text == raw;
    arguments.push_back({std::move(text), valid});
  }
  return vantorin::program_main(std::move(arguments));
}
