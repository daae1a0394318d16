// Stands in for a program that the setup starts (the staged uninstaller, the launched application):
// writes "recorded-start.txt" beside itself with its own path, its working folder and then its
// arguments, one a line, so that a test sees what was started, where and how. It ends with the
// exit code that VANTORIN_RECORDER_EXIT_CODE holds (0 without it).

#include "platform/environment.hpp"
#include "platform/processes.hpp"
#include "support/text.hpp"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

int record(const std::vector<std::string>& arguments) {
  const fs::path self = vantorin::platform::current_executable().value();
  const fs::path partial = self.parent_path() / "recorded-start.txt.tmp";
  {
    std::ofstream out(partial, std::ios::binary);
    out << vantorin::path_to_text(self) << '\n' << vantorin::path_to_text(fs::current_path()) << '\n';
    for (const auto& argument : arguments) out << argument << '\n';
  }
  std::error_code ignored;
  fs::rename(partial, self.parent_path() / "recorded-start.txt", ignored);
  const auto code = vantorin::platform::get_env("VANTORIN_RECORDER_EXIT_CODE");
  return code ? std::stoi(*code) : 0;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(vantorin::path_to_text(fs::path(argv[i])));
  return record(arguments);
}
#else
int main(int argc, char** argv) { return record(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
