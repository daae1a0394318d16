// The Windows entry point: the command line arrives as UTF-16.
#include "platform/arguments.hpp"
#include "platform/windows/program_job.hpp"
#include "support/text.hpp"

#include <string_view>

namespace {
bool valid_utf16(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      ++i;
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      return false;
    }
  }
  return true;
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<vantorin::platform::Argument> arguments;
  for (int i = 0; i < argc; ++i) {
    const std::u16string_view wide(reinterpret_cast<const char16_t*>(argv[i]));
    arguments.push_back({vantorin::utf16_to_utf8(wide), valid_utf16(wide)});
  }
  const int code = vantorin::program_main(std::move(arguments));
  // The end of the program waits for a child being created and lets no other start.
  vantorin::platform::end_child_creation();
  return code;
}
