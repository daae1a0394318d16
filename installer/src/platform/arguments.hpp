#pragma once
// The command line as the program sees it: every argument with the program name first.

#include <string>
#include <vector>

namespace vantorin::platform {

struct Argument {
  std::string text;    // UTF-8; an invalid sequence replaced by U+FFFD
  bool valid = true;   // false when the argument was not valid Unicode
};

}  // namespace vantorin::platform

namespace vantorin {
// The program's own entry, called by the platform's main with the whole command line.
int program_main(std::vector<platform::Argument> arguments);
}  // namespace vantorin
